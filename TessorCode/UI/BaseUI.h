#pragma once
// Base of the windows of the layered UI manager (UIMa).
#include <any>
#include <functional>

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/EventTrigger.h"
#include "TessorCode/Core/BaseMono.h"
#include "TessorCode/UI/UILayer.h"

namespace Tessor {

// The base of the windows of the layered UI manager.
class BaseUI : public BaseMono {
    RTTR_ENABLE(BaseMono)
public:
    bool isMask = false;
    UILayer uiLayer = UILayer::Default;
    bool isEvent = false;

    bool InitValue() const { return initValue_; }
    void set_InitValue(bool v) { initValue_ = v; }
    int uiType() const { return uiType_; }
    void set_uiType(int v) { uiType_ = v; }

    // Once after creation; false makes the manager discard the window.
    virtual bool OnInit(std::any arg);
    // On every show through ShowUI and on RefreshUI.
    virtual void OnRefreshUI(std::any arg);
    // When the window is hidden through DisplayUI.
    virtual void OnCloseUI();
    // Before the manager destroys the window: unregisters eventc.
    virtual void OnDestroyUI();

    void CloseUI();
    void DestroyUI();
    // Adds the backdrop when isMask is set.
    void OnBaseInit();
    // A black backdrop (alpha 36/255) over the whole window, behind its content.
    void AddMask();
    // Appends a trigger entry for `type` on the object's EventTrigger (added when missing).
    static void AddEventTrigger(engine::SceneObject* obj, engine::EventTriggerType type,
                                std::function<void(engine::PointerEventData&)> handler);

private:
    bool initValue_ = false;
    int uiType_ = 0;
};

}  // namespace Tessor
