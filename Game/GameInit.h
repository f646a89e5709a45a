#pragma once
// The race's entry object: prepares the framework services, shows the start
// screen, holds the rivals, counts down and releases the tanks.
#include "Engine/Core/Routine.h"
#include "Engine/Core/SceneObject.h"
#include "TessorCode/Core/SingletonMono.h"

class GameInit : public Tessor::SingletonMono<GameInit> {
    RTTR_ENABLE(Tessor::SingletonMono<GameInit>)
public:
    // Seconds of countdown; counted down to 0 by DownTime.
    int downTime = 3;
    // Celebration effect shown for 3 seconds when the player finishes.
    engine::Ref<engine::SceneObject> confetti;

    void Awake() override;
    void Start() override;

    // Shows downTime, downTime - 1, ..., 1 a second each, waits one second more,
    // hides the number and starts the race.
    engine::Routine DownTime();
    // Releases the rivals and lets the player fire.
    void OnStartEvent();
    // Seconds since the race started (0 before the end of the countdown).
    double RaceTime() const;
    bool RaceStarted() const { return raceStart_ >= 0.0; }

private:
    double raceStart_ = -1.0;
};
