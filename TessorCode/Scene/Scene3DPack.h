#pragma once
// One part of a scene; the game sets isInit when the part is ready.
#include "Engine/Core/Behaviour.h"

namespace Tessor {

// One part of a scene that says when it is ready.
class Scene3DPack : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    bool isInit = false;
};

}  // namespace Tessor
