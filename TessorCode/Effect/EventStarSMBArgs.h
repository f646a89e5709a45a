#pragma once
// The event AnimaEventDelivery listens to (a name and a value); nothing in
// the framework notifies it. Declared with the framework's other events.
#include "TessorCode/Events/FrameworkEvents.h"
