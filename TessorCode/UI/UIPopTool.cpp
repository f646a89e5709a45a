/*
 * Offers two separate routes for short texts. ShowPop and ShowBulletPop raise a UIPopTextArgs
 * event that UIPop queues, so the text appears later and in turn. SystemPop bypasses that queue
 * and builds its own object at once, with a USystemPop that moves and removes it.
 */
#include "TessorCode/UI/UIPopTool.h"

#include "Engine/Core/RectTransform.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Font.h"
#include "Engine/UI/Text.h"
#include "TessorCode/Events/EventMa.h"
#include "TessorCode/Events/FrameworkEvents.h"
#include "TessorCode/UI/USystemPop.h"

namespace Tessor {

namespace {
void Notify(const std::string& text, bool bullet) {
    UIPopTextArgs args;
    args.text = text;
    args.isBulletPop = bullet;
    EventMa::Notify(UIPopTextArgs::EventId, args);
}
}  // namespace

void UIPopTool::ShowPop(const std::string& text) { Notify(text, false); }
void UIPopTool::ShowBulletPop(const std::string& text) { Notify(text, true); }

engine::SceneObject* UIPopTool::SystemPop(const std::string& text) {
    auto* canvas = engine::SceneObject::FindObjectOfType<engine::Canvas>();
    if (!canvas) return nullptr;
    engine::SceneObject* o = engine::SceneObject::CreateUI("POP", canvas->transform());
    // The cast is unchecked: it relies on CreateUI giving the object a RectTransform.
    auto* rt = static_cast<engine::RectTransform*>(o->transform());
    rt->set_anchoredPosition(engine::Vector2(0, 0));
    rt->set_sizeDelta(engine::Vector2(450, 450));
    auto* t = o->AddComponent<engine::Text>();
    t->set_font(engine::Font::GetBuiltin("Arial.ttf"));
    t->set_fontSize(fontSize);
    t->set_alignment(engine::TextAnchor::MiddleCenter);
    t->set_color(engine::Color::black);
    // Keeps the text from catching clicks meant for the controls beneath it.
    t->set_raycastTarget(false);
    t->set_text(text);
    // USystemPop destroys the object when its time is up, so a caller shouldn't keep the returned
    // pointer beyond that.
    o->AddComponent<USystemPop>();
    return o;
}

}  // namespace Tessor
