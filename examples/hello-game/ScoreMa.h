#pragma once
// The game's manager: shows the screen, counts the spinner's turns from the
// event bus, and plays a beep through the audio manager on each one.
#include "TessorCode/Core/SingletonMono.h"

class ScoreMa : public Tessor::SingletonMono<ScoreMa> {
    RTTR_ENABLE(Tessor::SingletonMono<ScoreMa>)
public:
    void Awake() override;
    void OnDestroy() override;

    int score() const { return score_; }
    int beeps() const { return beeps_; }

private:
    void OnTurned(int turns);

    int score_ = 0;
    int beeps_ = 0;
};
