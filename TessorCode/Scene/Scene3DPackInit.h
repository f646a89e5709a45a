#pragma once
// Waits until every listed scene part is initialised, then notifies
// Scene3DPackInitArgs (with the active scene's name) once.
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "TessorCode/Scene/Scene3DPack.h"

namespace Tessor {

// Waits for every part of a scene, then announces the scene ready.
class Scene3DPackInit : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    std::vector<engine::Ref<Scene3DPack>> packList;
    // The announcement has been made.
    bool isSendEvent = false;

    void Update() override;
};

}  // namespace Tessor
