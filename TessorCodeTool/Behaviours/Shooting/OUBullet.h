#pragma once
// A straight bullet: flies along `direction`, expires after `destroyTime`,
// and with isRay reports what its path crossed this frame.
#include <functional>

#include "Engine/Core/Behaviour.h"
#include "Engine/Physics/RaycastHit.h"
#include "TessorCode/Utility/WarnOnce.h"

namespace Tessor {

// A straight-flying bullet with a lifetime that can report what its path crossed.
class OUBullet : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float speed = 10.0f;
    // Flight direction; its length adds to the ray.
    engine::Vector3 direction;
    bool isMovement = false;
    int hitMask = 0;
    float destroyTime = 8.0f;
    double destroyCounter = 0.0;
    bool isRay = false;
    std::function<void(const engine::RaycastHit&)> onRay;

    void Update() override;

private:
    WarnOnce warnNoDirection_;
};

}  // namespace Tessor
