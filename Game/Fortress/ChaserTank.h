#pragma once
// The fortress's chaser: a kinematic tank that, from startDelay seconds on (and,
// with waitUntilPassed, once a racing tank has driven past it), picks the nearest
// living racing tank within chooseRadius (a tank it rammed is left alone for
// leaveAlone seconds while another is near), plans a path to it with
// NavPathControl.FindPath every replanPeriod seconds and drives its corners at
// `speed`, stopping stopDistance short of the tank instead of driving into it.
// A racing tank it runs into takes a hit (at most one every ramPeriod seconds).
// A tank standing on its back makes it stop, so it never carries one along, and
// is shrugged off sideways after shrugAfter seconds. A
// crate right ahead takes crateDamage and holds the chaser for crateHold seconds
// (it breaks, or blocks the way while it stands). With a `probe` (a PhysicsDraw
// sweeping ahead of it) it speeds up by `rush` when a tank is right ahead.
// `target`, when set, is the only tank it chases.
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Vector3.h"

namespace Tessor {
class PhysicsDraw;
}
class BaseTank;

class ChaserTank : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Transform> target;
    engine::Ref<Tessor::PhysicsDraw> probe;
    float speed = 6.0f;
    float turnSpeed = 180.0f;  // degrees per second
    float rush = 1.5f;
    float startDelay = 5.0f;
    // Waits in its garage until a racing tank is ahead of it (along its facing).
    bool waitUntilPassed = true;
    float replanPeriod = 0.5f;
    // Corners are kept this far from the mesh's edges.
    float radius = 0.8f;
    float ramPeriod = 1.0f;
    // Stops this far (centre to centre, on the ground) from the tank it chases.
    float stopDistance = 2.5f;
    // Tanks further than this are not chased.
    float chooseRadius = 25.0f;
    // A crate within crateReach ahead takes crateDamage and holds it crateHold seconds.
    float crateReach = 1.8f;
    int crateDamage = 5;
    float crateHold = 1.0f;
    // After a ram the tank is left alone this long while another is within reach.
    float leaveAlone = 3.0f;
    // A tank on its back this long is shrugged off sideways at shrugSpeed.
    float shrugAfter = 1.0f;
    float shrugSpeed = 4.0f;
    // Run-time: paths planned, tanks rammed, crates hit, and the longest time a
    // tank stood on its back (seconds).
    int plans = 0;
    int rams = 0;
    int cratesHit = 0;
    double longestRide = 0.0;
    // Rams per tank (object name), in the order first rammed.
    std::vector<std::pair<std::string, int>> ramsOn;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    const std::vector<engine::Vector3>& corners() const { return corners_; }
    // The tank chased now, if any.
    BaseTank* chased() const { return chased_.TryGet(); }

private:
    BaseTank* ChooseTank(const engine::Vector3& pos, double now) const;
    // True while a tank stands on its back; keeps longestRide.
    bool Ridden(const engine::Vector3& pos, float dt);
    // True when a standing crate is right ahead (it is hit once per hold).
    bool CrateAhead(const engine::Vector3& pos, double now);

    std::vector<engine::Ref<BaseTank>> tanks_;
    engine::Ref<BaseTank> chased_;
    engine::Ref<BaseTank> lastRammed_;
    std::vector<engine::Vector3> corners_;
    size_t next_ = 0;
    double nextPlan_ = 0.0;
    double lastRam_ = -1e9;
    double holdUntil_ = -1.0;
    double ride_ = 0.0;
    bool warned_ = false;
    bool released_ = false;
};
