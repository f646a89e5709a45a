#pragma once
// Watches a running race from outside: the tanks' distances to the finish,
// their states, the ranking, and the player's outcome.
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

class BaseTank;
class Terminus;

struct TankStanding {
    std::string name;
    bool isPlayer = false;
    int rank = 0;
    float distance = 0.0f;
    bool dead = false;
    bool stopped = false;
    bool finished = false;
};

class RaceObserver {
public:
    // Call once per frame: notes which rivals have been running.
    void Observe();
    // Tanks in ranking order (nearest to the finish first).
    std::vector<TankStanding> Standings() const;
    // "finished", "dead" or "racing".
    std::string PlayerOutcome() const;
    // One line: "t=12s  1. YOU 40.2m  2. Red 44.0m ...".
    std::string RankingLine() const;
    bool HasFinishLine() const;
    // The countdown is over: the player may fire.
    bool RaceStarted() const;

private:
    // The scene's tanks and finish line, looked up once.
    void Find() const;

    std::set<int> ran_;  // instance ids of rivals seen running
    mutable bool found_ = false;
    mutable std::vector<engine::Ref<BaseTank>> tanks_;
    mutable engine::Ref<Terminus> finish_;
};
