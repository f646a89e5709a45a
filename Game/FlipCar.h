#pragma once
// Sets a car upright when it has lain on its back or side for three seconds,
// whatever its speed.
#include "Engine/Core/Behaviour.h"
#include "Engine/Physics/Rigidbody.h"

class FlipCar : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // Time since start at the last check that found the car fine.
    float lastTimeChecked = 0.0f;

    void Start() override;
    void Update() override;

private:
    static constexpr float kLift = 0.5f;
    engine::Ref<engine::Rigidbody> rb_;
};
