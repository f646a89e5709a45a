/*
 * Default behaviour of a screen: callbacks with neutral results, close and destroy calls passed on
 * to UIMa by the screen's own type, an optional dimming layer, and a helper that attaches pointer
 * handlers to an object. Destruction is the one callback whose default has an effect.
 */
#include "TessorCode/UI/BaseUI.h"

#include "Engine/Core/RectTransform.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"
#include "Engine/UI/Image.h"
#include "TessorCode/UI/UIMa.h"

namespace Tessor {

const char* UILayerName(UILayer layer) {
    switch (layer) {
        case UILayer::Background:
            return "Background";
        case UILayer::Default:
            return "Default";
        case UILayer::Popup:
            return "Popup";
        case UILayer::Top:
            return "Top";
    }
    // Reached by a value outside the enumeration, such as one cast from an integer; it is treated
    // as the default layer.
    return "Default";
}

bool BaseUI::OnInit(std::any) { return true; }
void BaseUI::OnRefreshUI(std::any) {}
void BaseUI::OnCloseUI() {}
// An override that does not call this one skips the unregistering done here.
void BaseUI::OnDestroyUI() { eventc.UnRegisterEvent(); }

void BaseUI::CloseUI() { UIMa::DisplayUI(uiType_, false); }
void BaseUI::DestroyUI() { UIMa::DestroyUI(uiType_); }

void BaseUI::OnBaseInit() {
    if (isMask) AddMask();
}

void BaseUI::AddMask() {
    // The cast below relies on CreateUI giving the object a RectTransform.
    engine::SceneObject* mask = engine::SceneObject::CreateUI("Mask", transform());
    auto* rt = static_cast<engine::RectTransform*>(mask->transform());
    rt->set_localScale(engine::Vector3::one);
    rt->set_anchorMin(engine::Vector2(0, 0));
    rt->set_anchorMax(engine::Vector2(1, 1));
    // With the anchors on the parent's opposite corners, a zero size delta makes the mask exactly
    // as large as the parent, and it follows when the parent is resized.
    rt->set_sizeDelta(engine::Vector2(0, 0));
    rt->set_anchoredPosition(engine::Vector2(0, 0));
    auto* img = mask->AddComponent<engine::Image>();
    // Black at 36/255, about 14% opacity.
    img->set_color(engine::Color(0, 0, 0, 36.0f / 255.0f));
    // Placed first among its siblings so that it lies behind the screen's own content instead of
    // darkening it.
    rt->SetAsFirstSibling();
}

void BaseUI::AddEventTrigger(engine::SceneObject* obj, engine::EventTriggerType type,
                             std::function<void(engine::PointerEventData&)> handler) {
    if (!obj) throw engine::NullReferenceException();
    // An existing trigger is reused, so handlers added for one object share a single component.
    auto* trigger = obj->GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = obj->AddComponent<engine::EventTrigger>();
    trigger->Add(type, std::move(handler));
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    rttr::registration::enumeration<Tessor::UILayer>("Tessor.UILayer")(
        rttr::value("Background", Tessor::UILayer::Background),
        rttr::value("Default", Tessor::UILayer::Default), rttr::value("Popup", Tessor::UILayer::Popup),
        rttr::value("Top", Tessor::UILayer::Top));
    Class<Tessor::BaseUI>("Tessor.BaseUI")
        .Constructible()
        .Field("isMask", &Tessor::BaseUI::isMask)
        .Field("uiLayer", &Tessor::BaseUI::uiLayer)
        .Field("isEvent", &Tessor::BaseUI::isEvent);
}
