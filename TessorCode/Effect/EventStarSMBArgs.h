#pragma once
// The event AnimaEventDelivery listens to (a name and a value); nothing in
// the framework notifies it.
#include "TessorCode/Events/BaseEventArgs.h"

namespace Tessor {

class EventStarSMBArgs : public EventArgs<EventStarSMBArgs> {};

}  // namespace Tessor
