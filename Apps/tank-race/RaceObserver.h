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
    // Seconds from the end of the countdown to the finish; negative until finished.
    double finishTime = -1.0;
    std::string name;
    bool isPlayer = false;
    int rank = 0;
    float distance = 0.0f;
    bool dead = false;
    bool stopped = false;
    bool finished = false;
};

// One race of the run as it last stood.
struct RaceRecord {
    int race = 0;
    std::string outcome;
    std::vector<TankStanding> standings;
};

class RaceObserver {
public:
    // Call once per frame: notes which rivals have been running, and when the race
    // is replaced by a new one (race again, next level) keeps the old one's last
    // standings and follows the new one.
    void Observe();
    // Tanks in ranking order: finished tanks first, in finishing order, then the
    // others by their distance to the finish.
    std::vector<TankStanding> Standings() const;
    // Which race of the run this is (1 for the first).
    int race() const { return static_cast<int>(earlier_.size()) + 1; }
    // The races before this one, first first.
    const std::vector<RaceRecord>& earlierRaces() const { return earlier_; }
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
    std::vector<RaceRecord> earlier_;
    RaceRecord last_;       // this race as it stood after the last frame
    bool racing_ = false;   // a finish line has been found and is still there
    int sceneHandle_ = -2;  // the active scene when last looked at
    int framesSinceLook_ = 0;
    int framesInScene_ = 0;
    mutable bool found_ = false;
    mutable std::vector<engine::Ref<BaseTank>> tanks_;
    mutable engine::Ref<Terminus> finish_;
};
