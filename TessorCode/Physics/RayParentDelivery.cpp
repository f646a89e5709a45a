/*
 * Hands a ray hit to a receiver by passing this component alone, so the receiver reads the hit
 * from the fields here.
 */
#include "TessorCode/Physics/RayParentDelivery.h"

#include "Engine/Reflect/Register.h"

namespace Tessor {

void RayParentDelivery::Execute() {
    if (auto* r = cache.Get(gameObject())) r->OnRayCollision(this);
}

}  // namespace Tessor

// The hit fields and the cache are not registered.
RTTR_REGISTRATION {
    using Tessor::RayParentDelivery;
    engine::reflect::Class<RayParentDelivery>("Tessor.RayParentDelivery")
        .Constructible()
        .Field("args", &RayParentDelivery::args)
        .Field("rayArgs", &RayParentDelivery::rayArgs)
        .Method("Execute", &RayParentDelivery::Execute);
}
