#pragma once
// Pointer listener of a UI widget: code callbacks for down, up, click, enter and
// exit, and designer events for press (every frame held), long press (after
// durThreshold), repeated long press (every durFrequency) and double click
// (two clicks within doublePress).
#include <functional>
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/EventInterfaces.h"
#include "Engine/UI/UIEvent.h"

namespace Tessor {

// A widget's pointer listener: down, up, click, enter, exit, long press and double click.
class UIEventListener : public engine::Behaviour,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerClickHandler,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler {
    RTTR_ENABLE(engine::Behaviour)
public:
    using PointerCallback = std::function<void(engine::SceneObject*, engine::PointerEventData&)>;
    PointerCallback OnClick, OnDown, OnEnter, OnExit, OnUp;
    engine::UIEvent<> onPress, onLongPress, onLongDurPress, onDoublePress;

    float durThreshold = 0.4f;
    float durFrequency = 0.3f;
    float doublePress = 0.25f;
    // Game time of the last click; starts far in the past, so a first click is
    // never a double click.
    float doublePressCounter = -1.0e9f;
    bool isPointerDown = false;
    bool isLongPress = false;
    float timePressStart = 0.0f;

    // The listener on `go`, added when missing (null for a null object).
    static UIEventListener* Get(engine::SceneObject* go);
    // Adds call(go, isOn) to the toggle of `go`; an error line when it has none.
    // False when nothing was added.
    static bool ToggleListener(engine::SceneObject* go, std::function<void(engine::SceneObject*, bool)> call);

    void Update() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
};

}  // namespace Tessor
