#pragma once
// Calls onCall(arg) once `time` seconds have passed; with isLoop, every frame after.
// The call runs a copy through CallOut ("OUTimeCall.onCall").
#include <functional>
#include <string>

#include "Engine/Core/Behaviour.h"

namespace Tessor {

// Calls a designer callback after a time (or every frame after, looping).
class OUTimeCall : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float time = 4.0f;
    double counter = 0.0;
    std::string arg;
    std::function<void(const std::string&)> onCall;
    bool isLoop = false;
    bool isActive = true;

    void Update() override;
};

}  // namespace Tessor
