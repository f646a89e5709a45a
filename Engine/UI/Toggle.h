#pragma once
// An on/off widget. A click flips isOn (a toggle in a group that forbids
// switching off stays on); onValueChanged runs with the new value on each change.
// The checkmark `graphic` is shown while on.
#include <vector>

#include "Engine/UI/Selectable.h"
#include "Engine/UI/UIEvent.h"

namespace engine {

class ToggleGroup;

// An on/off widget.
class Toggle : public Selectable, public IPointerClickHandler {
    RTTR_ENABLE(Selectable)
public:
    UIEvent<bool> onValueChanged;
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void set_isOn(bool v);
    void SetIsOnWithoutNotify(bool v);
    ToggleGroup* group() const { return group_.TryGet(); }
    void set_group(ToggleGroup* g);

    void OnPointerClick(PointerEventData& e) override;
    void OnEngineEnable() override;
    void OnEngineDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool v, bool notify);
    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

// At most one toggle of the group is on.
class ToggleGroup : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Turns the other toggles off.
    void NotifyToggleOn(Toggle* t, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
