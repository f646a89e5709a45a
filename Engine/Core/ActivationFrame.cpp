/*
 * Defines the head of the stack of open frames, empty at start.
 */
#include "Engine/Core/ActivationFrame.h"

namespace engine {

ActivationFrame* ActivationFrame::top_ = nullptr;

}  // namespace engine
