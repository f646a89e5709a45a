#pragma once
// Marker on spent effect copies that are meant for pooling; no behaviour.
#include "Engine/Core/Behaviour.h"

namespace Tessor {

// Marks spent effect copies that are meant for pooling.
class OUPoolRecycle : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
};

}  // namespace Tessor
