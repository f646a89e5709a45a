#pragma once
// The finish line: stops every tank that enters; the player's first arrival
// plays the finish sound, shows confetti for three seconds and opens the result
// screen. Each tank's first arrival is kept in order with its race time, so the
// ranking puts finished tanks first, in the order they finished.
#include <vector>

#include "Engine/Core/Behaviour.h"

class BaseTank;

class Terminus : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // The player has finished.
    bool isScuess = false;

    struct Arrival {
        engine::Ref<BaseTank> tank;
        // Seconds since the race started (the end of the countdown).
        double raceTime = 0.0;
    };

    void OnTriggerEnter(engine::Collider* other) override;
    // Hides the confetti again.
    void OnIVE();

    // The tanks that reached the finish, first arrival first (not saved).
    const std::vector<Arrival>& arrivals() const { return arrivals_; }
    // 0 for the first tank to finish, 1 for the second...; -1 when `tank` has not finished.
    int FinishPlace(const BaseTank* tank) const;
    // The race time at which `tank` finished, or a negative value.
    double FinishTime(const BaseTank* tank) const;

private:
    static engine::SceneObject* Confetti();
    std::vector<Arrival> arrivals_;
};

// Ranking order of two tanks: finished tanks first, in finishing order; then the
// others by their distance to the finish, nearest first.
bool RanksBefore(const Terminus* finish, const BaseTank* a, float distanceA, const BaseTank* b,
                 float distanceB);
