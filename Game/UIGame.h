#pragma once
// The in-race screen: no fields and no behaviour of its own.
#include "TessorCode/UI/BaseBasicsUI.h"

class UIGame : public Tessor::BaseBasicsUI {
    RTTR_ENABLE(Tessor::BaseBasicsUI)
};
