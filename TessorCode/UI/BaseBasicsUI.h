#pragma once
// Base of the screens shown by UIBasicsMa.
#include <any>
#include <string>

#include "Engine/Core/Behaviour.h"
#include "TessorCode/Events/EventControl.h"

namespace Tessor {

// The base of the screens of the basic screen manager.
class BaseBasicsUI : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // Registrations of this screen; a screen that registers through it unregisters itself.
    EventControl eventc;

    const std::string& uiName() const { return uiName_; }
    void set_uiName(std::string n) { uiName_ = std::move(n); }
    bool InitValue() const { return initValue_; }
    void set_InitValue(bool v) { initValue_ = v; }

    // Once, right after the manager created and activated the screen (the result is ignored).
    virtual bool OnInit(std::any arg);
    // On every show, after OnInit for a new screen.
    virtual void OnUIRefresh(std::any arg);
    // When the manager hides the screen by name or destroys it.
    virtual void OnUIClose();

    // Both hide the screen through the manager; it stays cached.
    void UIClose();
    void UIDestroy();

private:
    std::string uiName_;
    bool initValue_ = false;
};

}  // namespace Tessor
