#pragma once
// Finds the topmost UI element under the pointer, over every UI raycaster.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/GraphicRaycaster.h"

namespace Tessor {

// Finds the topmost UI element under the pointer.
class UGUIOverGUI : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::GraphicRaycaster> gr;
    bool isDebug = false;
    bool isOverDebug = false;
    static inline engine::Ref<engine::GraphicRaycaster> staticGR;
    static inline bool isStaticDebug = false;

    // The topmost hit under the pointer over every raycaster, topmost first (as
    // the event system orders them); null when none, or when neither `gr` nor
    // staticGR is set.
    static engine::SceneObject* GetOverUI(engine::GraphicRaycaster* gr = nullptr);

    void Start() override;
    void Update() override;
};

}  // namespace Tessor
