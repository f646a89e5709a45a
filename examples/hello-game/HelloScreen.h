#pragma once
// The game's one screen: a title and the score line.
#include <any>
#include <string>

#include "Engine/UI/Text.h"
#include "TessorCode/UI/BaseBasicsUI.h"

class HelloScreen : public Tessor::BaseBasicsUI {
    RTTR_ENABLE(Tessor::BaseBasicsUI)
public:
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> score;

    bool OnInit(std::any arg) override;
    void SetScore(int value);
    std::string ScoreText() const;
};
