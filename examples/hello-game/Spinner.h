#pragma once
// Turns its object about the vertical axis and announces every full turn on
// the event bus.
#include "Engine/Core/Behaviour.h"

class Spinner : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // Degrees per second.
    float speed = 360.0f;

    void Update() override;
    int turns() const { return turns_; }

private:
    double angle_ = 0.0;
    int turns_ = 0;
};
