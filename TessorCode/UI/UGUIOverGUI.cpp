#include "TessorCode/UI/UGUIOverGUI.h"

#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/EventSystem.h"

namespace Tessor {

engine::SceneObject* UGUIOverGUI::GetOverUI(engine::GraphicRaycaster* ray) {
    if (!ray) ray = staticGR.TryGet();
    if (!ray) return nullptr;
    engine::PointerEventData e;
    const engine::Vector3 m = engine::Input::mousePosition();
    e.position = engine::Vector2(m.x, m.y);
    // Every raycaster, topmost first, as the event system sees the pointer: a
    // dialog on its own canvas above the HUD is what a tap reaches, so it is
    // what the pointer is over.
    std::vector<engine::RaycastResult> hits;
    engine::EventSystem::RaycastAll(e, hits);
    if (isStaticDebug && !hits.empty()) {
        std::string line = "鼠标点击的UGUI ";
        for (const auto& h : hits) line += (h.gameObject ? h.gameObject->name() : std::string()) + "\n";
        engine::Log::Info(line);
    }
    return hits.empty() ? nullptr : hits.front().gameObject;
}

void UGUIOverGUI::Start() {
    if (gr.IsNull()) gr = GetComponent<engine::GraphicRaycaster>();
    if (gr.IsNull() && !engine::GraphicRaycaster::all().empty()) gr = engine::GraphicRaycaster::all().front();
    staticGR = gr;
    isStaticDebug = isDebug;
}

void UGUIOverGUI::Update() {
    if (!isOverDebug) return;
    if (engine::SceneObject* o = GetOverUI(gr.TryGet())) engine::Log::Info(o->name());
}

}  // namespace Tessor
