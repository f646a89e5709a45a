#pragma once
// A bullet on a ballistic arc from `initialPosition`; every physics step the
// path flown since the last step (and a short look-ahead) is swept, and the hit
// listeners are told what it meets.
#include <functional>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/CallOut.h"
#include "Engine/Physics/RaycastHit.h"

namespace Tessor {

// A shell on a ballistic arc that tells its hit listeners what its flight meets.
class OUBulletGravity : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    using HitListener = std::function<void(const engine::RaycastHit&)>;

    engine::Vector3 initialPosition;
    engine::Vector3 initialVelocity;
    // Seconds of flight so far.
    double time = 0.0;
    float gravity = 9.81f;

    // Returns an id for RemoveOnHit.
    int AddOnHit(HitListener fn);
    void RemoveOnHit(int id);

    // initialPosition + initialVelocity t + (0, -gravity / 2, 0) t^2 at t = time.
    engine::Vector3 GetPosition() const;
    // The flight direction at `time` (unit length; forward when the bullet stands still).
    engine::Vector3 FlightDirection() const;

    void Update() override;
    void FixedUpdate() override;

private:
    // Told over a snapshot: a listener added during a hit hears the next one,
    // one removed during it is not told.
    engine::CallOutList<const engine::RaycastHit&> onHit_{"OUBulletGravity.onHit"};
    // Where and when the last hit test was made.
    engine::Vector3 lastTested_;
    double testedTime_ = 0.0;
    bool hasTested_ = false;
};

}  // namespace Tessor
