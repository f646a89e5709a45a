#pragma once
// Drives the UI showcase scene: fills the long list, counts the score and
// sends floating texts and system pop-ups on a loop.
#include "Engine/Core/Behaviour.h"
#include "Engine/UI/Text.h"
#include "TessorCode/UI/InfinityGridLayoutGroup.h"

class UiShowcaseDemo : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Text> score;
    engine::Ref<Tessor::InfinityGridLayoutGroup> grid;
    int items = 1000;
    int targetScore = 12345;
    float loopSeconds = 4.0f;

    void Start() override;
    void Update() override;

private:
    double clock_ = 0.0;
    bool systemSent_ = false;
};
