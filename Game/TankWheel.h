#pragma once
// The player's tank on wheel colliders: fires on a tap once the race has
// started, spins its visible wheels, clamps its tilt, dies and flashes.
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Physics/PhysicsTypes.h"
#include "Engine/Physics/WheelCollider.h"
#include "Game/BaseTank.h"

namespace engine {
class MeshRenderer;
}

class TankWheel : public BaseTank {
    RTTR_ENABLE(BaseTank)
public:
    // The physical wheels and their visible counterparts, same order.
    std::vector<engine::Ref<engine::WheelCollider>> wlAry;
    std::vector<engine::Ref<engine::Transform>> wlSubAry;
    // Test mode: a tap pushes without fire clock, effect, sound or turret turn.
    bool isTest = false;
    engine::ForceMode forceMode = engine::ForceMode::Force;
    // Half-width of the tilt window, degrees.
    float colAngle = 10.0f;
    bool isColAngle = false;
    // Tilt window, set when the object wakes.
    float maxX = 0.0f;
    float minX = 0.0f;
    float maxZ = 0.0f;
    float minZ = 0.0f;
    // Tint of the dead tank.
    engine::Color color;
    // Fire effect attached to the dead tank (may be empty).
    engine::Ref<engine::SceneObject> fireFXPre;
    bool isLaunchHeight = false;
    // The race has started (set at the end of the countdown).
    bool isOperation = false;
    // Value driven by the highlight tween, and the colour of the next flash step.
    float shansuo = 0.0f;
    bool shansuoOn = false;

    void Awake() override;
    void Update() override;

    void Death() override;
    void Highlight() override;
    bool IsPlayerTank() const override { return true; }

private:
    void NormalStep();
    void TestStep();
    void Shoot();
    void WheelPoses();
    void TiltClamp();
    std::vector<engine::Ref<engine::MeshRenderer>> CollectRenderers() const;

    bool wheelListWarned_ = false;
};
