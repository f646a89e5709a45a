#pragma once
// The result screen, shown when the player's tank dies or finishes: plays its
// sound, pulses its button and tells the outcome: the title, the place, the race
// time and the best time on this level. "Race again" loads the level anew;
// "Next level" (shown once this level has been finished) loads the one after it.
#include <string>

#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "TessorCode/UI/BaseBasicsUI.h"

class UIResult : public Tessor::BaseBasicsUI {
    RTTR_ENABLE(Tessor::BaseBasicsUI)
public:
    engine::Ref<engine::Button> mBtnContinue;
    engine::Ref<engine::Button> mBtnNext;
    engine::Ref<engine::Text> mTitle;
    engine::Ref<engine::Text> mPlace;
    engine::Ref<engine::Text> mTime;
    engine::Ref<engine::Text> mBest;
    // Titles of a finish and of a death.
    std::string finishedTitle = "FINISHED!";
    std::string deadTitle = "GAME OVER";

    void OnEnable() override;
    void Start() override;
    // Loads the active scene again (a new race).
    static void Continue();
    // Loads the level after the active one; false when there is none.
    static bool NextLevel();
    // Writes the outcome into the texts (called when shown; again is harmless).
    void Refresh();
};
