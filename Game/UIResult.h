#pragma once
// The result screen: plays its sound when shown and pulses its button; the
// button races the level again.
#include "Engine/UI/Button.h"
#include "TessorCode/UI/BaseBasicsUI.h"

class UIResult : public Tessor::BaseBasicsUI {
    RTTR_ENABLE(Tessor::BaseBasicsUI)
public:
    engine::Ref<engine::Button> mBtnContinue;

    void OnEnable() override;
    void Start() override;
    // Loads the active scene again (a new race).
    static void Continue();
};
