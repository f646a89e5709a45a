#pragma once
// Names a part of a composite object.
#include <string>

#include "Engine/Core/Behaviour.h"

namespace Tessor {

// Names a part of a composite object.
class PhysicsID : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // The part's identifier (the object's own name stays gameObject()->name()).
    std::string name;
};

}  // namespace Tessor
