#pragma once
// The result screen: plays its sound when shown and pulses its button.
#include "Engine/UI/Button.h"
#include "TessorCode/UI/BaseBasicsUI.h"

class UIResult : public Tessor::BaseBasicsUI {
    RTTR_ENABLE(Tessor::BaseBasicsUI)
public:
    engine::Ref<engine::Button> mBtnContinue;

    void OnEnable() override;
    void Start() override;
};
