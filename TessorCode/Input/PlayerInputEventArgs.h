#pragma once
// Event class for reporting a set of keys.
#include <vector>

#include "Engine/Input/KeyCode.h"
#include "TessorCode/Events/BaseEventArgs.h"

namespace Tessor {

// Reports a set of keys.
class PlayerInputEventArgs : public EventArgs<PlayerInputEventArgs> {
public:
    std::vector<engine::KeyCode> KeyCode;
};

}  // namespace Tessor
