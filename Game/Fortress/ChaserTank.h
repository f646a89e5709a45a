#pragma once
// The fortress's chaser: a kinematic tank that, from startDelay seconds on
// (and, with waitUntilPassed, once its target has driven past it), plans a path to its target (the player's
// tank when unset) with NavPathControl.FindPath every replanPeriod seconds and drives its corners at `speed`,
// keeping to the roads where the path does. A racing tank it runs into takes a hit (at most one every
// ramPeriod seconds). With a `probe` (a PhysicsDraw sweeping ahead of it) it speeds up by `rush` when a tank
// is right ahead.
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Vector3.h"

namespace Tessor {
class PhysicsDraw;
}

class ChaserTank : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Transform> target;
    engine::Ref<Tessor::PhysicsDraw> probe;
    float speed = 6.0f;
    float turnSpeed = 180.0f;  // degrees per second
    float rush = 1.5f;
    float startDelay = 5.0f;
    // Waits in its garage until the target is ahead of it (along its facing).
    bool waitUntilPassed = true;
    float replanPeriod = 0.5f;
    // Corners are kept this far from the mesh's edges.
    float radius = 0.8f;
    float ramPeriod = 1.0f;
    // Paths planned and tanks rammed so far (run-time).
    int plans = 0;
    int rams = 0;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    const std::vector<engine::Vector3>& corners() const { return corners_; }

private:
    std::vector<engine::Vector3> corners_;
    size_t next_ = 0;
    double nextPlan_ = 0.0;
    double lastRam_ = -1e9;
    bool warned_ = false;
    bool released_ = false;
};
