#pragma once
// On a part that rays can hit: whoever cast the ray stores the hit here and
// calls Execute(), which tells the nearest IRayCollision on this object or an
// ancestor.
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Physics/RaycastHit.h"
#include "Engine/Physics2D/Physics2D.h"
#include "TessorCode/Physics/PhysicsDeliveryInterfaces.h"
#include "TessorCode/Physics/ReceiverCache.h"

namespace Tessor {

// Holds a ray hit on a part and tells the receiver on it or an ancestor.
class RayParentDelivery : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    std::string args;
    std::string rayArgs;
    engine::RaycastHit hit3D;
    engine::RaycastHit2D hit2D;
    ReceiverCache<IRayCollision> cache;

    void Execute();
};

}  // namespace Tessor
