#pragma once
// A developer aid: every frame sweeps a sphere and/or a box forward from its
// object and records the nearest hit (object and distance); the sweep shows
// among the developer lines. Designer values that make a sweep meaningless
// (a radius or half size of zero, no length, no layers) are warned about once.
#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Physics/RaycastHit.h"
#include "TessorCode/Utility/WarnOnce.h"

namespace Tessor {

// A developer aid that sweeps a sphere or box ahead of its object each frame and shows the nearest hit.
class PhysicsDraw : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // The process-wide instance, made on first use on an object "PhysicsDraw" that survives scene loads.
    static PhysicsDraw* I();
    static inline engine::Ref<PhysicsDraw> mI;

    bool isSphereCast = false;
    float sphereRadius = 0.0f;
    float maxDistance = 0.0f;
    bool isBoxCast = false;
    engine::Vector3 halfExtens;
    engine::Quaternion boxQuater = engine::Quaternion::identity;
    engine::Vector3 origin;
    engine::Vector3 direction;
    int layerMask = 0;

    float currentHitDistance = 0.0f;
    engine::Ref<engine::SceneObject> currentHitObject;

    void Update() override;
    void LateUpdate() override;

private:
    bool Usable(bool sphere);
    void Record(bool hit, const engine::RaycastHit& h);
    WarnOnce warnSphere_;
    WarnOnce warnBox_;
};

}  // namespace Tessor
