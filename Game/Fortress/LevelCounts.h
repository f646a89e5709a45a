#pragma once
// What happened in a level so far, for run summaries: crates broken and the
// hits each tank has taken (tanks without a HitPush count none).
#include <string>
#include <utility>
#include <vector>

struct LevelCounts {
    int crates = 0;
    int cratesBroken = 0;
    // (tank object name, hits taken), in scene order.
    std::vector<std::pair<std::string, int>> hitsTaken;
    // The chasers' rams, crates they hit, and the longest time a tank stood on one (seconds).
    int chasers = 0;
    int chaserRams = 0;
    int chaserCratesHit = 0;
    double chaserLongestRide = 0.0;
    // (tank object name, rams by a chaser), in the order first rammed.
    std::vector<std::pair<std::string, int>> chaserRamsOn;

    // Counts over the loaded scenes.
    static LevelCounts Collect();
};
