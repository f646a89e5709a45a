#pragma once
// Keeps a camera at a fixed offset from a followed object and eases after it;
// gaps smaller than ignoreDistance are not followed.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Vector3.h"

namespace Tessor {

// A camera rig that eases after a followed object at a fixed offset.
class CameraFollow : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // The followed object.
    engine::Ref<engine::Transform> player;
    // Camera position minus followed position.
    engine::Vector3 offsetStation = engine::Vector3::zero;
    // Easing rate per second.
    float speedRate = 1.0f;
    // Measure the offset from the current placement.
    bool isStartOffset = true;
    // Dead zone.
    float ignoreDistance = 0.3f;

    void Awake() override;
    void Update() override;

    void SetTarget(engine::Transform* p);
    void CalOffset();
};

}  // namespace Tessor
