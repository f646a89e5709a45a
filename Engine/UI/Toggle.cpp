/*
 * Keeps an on/off widget and its group in step. Clicks and both setters end in Set, which stores
 * the state, shows or hides the graphic and, when turning on, has the group switch the others off
 * before its own listeners run. Enabling registers the toggle with its group and disabling
 * unregisters it.
 */
#include "Engine/UI/Toggle.h"

#include <algorithm>

#include "Engine/Core/SceneObject.h"

namespace engine {

void Toggle::set_isOn(bool v) { Set(v, true); }
void Toggle::SetIsOnWithoutNotify(bool v) { Set(v, false); }

void Toggle::Set(bool v, bool notify) {
    // An unchanged value stops here, so listeners hear real changes only.
    if (v == isOn_) return;
    ToggleGroup* g = group();
    // The last toggle on in a group that may not be all off stays on.
    if (!v && g && !g->allowSwitchOff && isActiveAndEnabled()) {
        auto on = g->ActiveToggles();
        if (on.size() == 1 && on[0] == this) return;
    }
    isOn_ = v;
    if (Graphic* gr = graphic.TryGet()) gr->set_enabled(v);
    // The others go off first, so with notify their false events arrive before this toggle's true.
    if (v && g && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(v);
}

void Toggle::set_group(ToggleGroup* g) {
    // A disabled toggle leaves the old group but joins the new one only in OnEngineEnable.
    if (ToggleGroup* old = group()) old->UnregisterToggle(this);
    group_ = g;
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::OnEngineEnable() {
    if (ToggleGroup* g = group()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}
void Toggle::OnEngineDisable() {
    if (ToggleGroup* g = group()) g->UnregisterToggle(this);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    set_isOn(!isOn_);
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    for (auto& r : toggles_)
        if (r.TryGet() == t) return;
    toggles_.emplace_back(t);
}
void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Null references are swept out along with t.
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return r.IsNull() || r.TryGet() == t; });
}
void ToggleGroup::NotifyToggleOn(Toggle* t, bool notify) {
    for (auto& r : toggles_) {
        Toggle* o = r.TryGet();
        if (o && o != t && o->isOn()) {
            // Written directly, bypassing Set and its group check, so the graphic and the event
            // are handled here.
            o->isOn_ = false;
            if (Graphic* gr = o->graphic.TryGet()) gr->set_enabled(false);
            if (notify) o->onValueChanged.Invoke(false);
        }
    }
}
bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.TryGet(); t && t->isOn()) out.push_back(t);
    return out;
}
void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool old = allowSwitchOff;
    // Lifted for the loop because Set would otherwise keep the last toggle on.
    allowSwitchOff = true;
    // Walks a copy, since a listener run by Set may register or unregister toggles.
    for (auto& r : std::vector<Ref<Toggle>>(toggles_))
        if (Toggle* t = r.TryGet()) t->Set(false, notify);
    allowSwitchOff = old;
}

}  // namespace engine
