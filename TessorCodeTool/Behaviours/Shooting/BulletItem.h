#pragma once
// The damage of a bullet (next to its OUBullet): what the bullet's path meets
// this frame is hurt, alone or with everything in a blast radius, a hit
// effect is spawned and the bullet goes.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/RaycastHit.h"
#include "TessorCode/Utility/WarnOnce.h"
#include "TessorCodeTool/Behaviours/Shooting/OUBullet.h"

namespace Tessor {

// The damage side of a bullet: hurts what its path meets (or a blast radius), spawns the hit effect and ends the bullet.
class BulletItem : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::SceneObject> hitEffect;
    bool isExplode = false;
    float radius = 3.0f;
    int attack = 1;
    engine::Ref<OUBullet> bullet;

    void Start() override;
    void Update() override;
    // Hurts every pack and every loose collider within `radius` once.
    void Explode();
    // Hurts `go`: through its RayParentDelivery, else the IAttackItem on it or an ancestor.
    void SingleEntity(engine::SceneObject* go);
    // The same for the object a ray hit: its delivery also gets the hit record.
    void SingleEntity(engine::SceneObject* go, const engine::RaycastHit& hit);
    void HitFx(const engine::Vector3& point);

private:
    void Hurt(engine::SceneObject* go, const engine::RaycastHit* hit);
    WarnOnce warnNoBullet_;
};

}  // namespace Tessor
