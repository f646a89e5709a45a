#pragma once
// A watchtower of the fortress: its sight (a FieldOfView) sweeps the track
// (an OUClampAngle); a tank in sight stops the sweep, the turret head turns
// toward it (a TurretClampAngle) and, once it points near enough, fires a
// shell copied from `shell` every firePeriod seconds. A straight shell flies
// with its OUBullet and hurts through its BulletItem; a shell with an
// OUBulletGravity flies an arc aimed at where the tank will be, and its hits
// reach the IAttackItem of what it meets.
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/RaycastHit.h"

namespace Tessor {
class FieldOfView;
class TurretClampAngle;
class OUClampAngle;
}  // namespace Tessor

class WatchTower : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<Tessor::FieldOfView> sight;
    engine::Ref<Tessor::TurretClampAngle> aim;
    engine::Ref<Tessor::OUClampAngle> sweep;
    engine::Ref<engine::Transform> muzzle;
    // The shell template (an asset or an inactive object of the level).
    engine::Ref<engine::SceneObject> shell;
    float shellSpeed = 30.0f;
    float firePeriod = 1.5f;
    // Fires only when the muzzle points within this many degrees of the tank.
    float aimTolerance = 25.0f;
    // A tank not seen for this long is lost: the sweep goes on.
    float loseAfter = 1.0f;
    // Effect template of a gravity shell's hit, played through the effects manager.
    std::string hitEffect = "Prefabs/FX/FortressSpark";
    // Shells fired so far (run-time).
    int shots = 0;

    void Awake() override;
    // Starts the sight's search clock (made when the sight wakes, not running).
    void Start() override;
    void Update() override;
    // Fires one shell at `target` now.
    void Fire(engine::Transform* target);

private:
    void OnSeen(engine::Transform* tank);
    void OnShellHit(engine::SceneObject* shell, const engine::RaycastHit& hit);
    // Where `target` will be when a shell flying at shellSpeed from `from` reaches it.
    engine::Vector3 Lead(engine::Transform* target, const engine::Vector3& from) const;

    engine::Ref<engine::Transform> target_;
    double lastSeen_ = -1e9;
    double nextShot_ = 0.0;
    bool ready_ = false;
};
