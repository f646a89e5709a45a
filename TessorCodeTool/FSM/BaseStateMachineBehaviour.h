#pragma once
// Empty base for animation-state hooks.
#include "Engine/Animation/StateMachineBehaviour.h"

namespace Tessor {

class BaseStateMachineBehaviour : public engine::StateMachineBehaviour {};

}  // namespace Tessor
