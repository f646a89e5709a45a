#pragma once
// The balance report of a batch of races: one row per seed, deaths counted by
// the track piece that caused them, and a top-view map of the paths and deaths.
#include <map>
#include <string>
#include <vector>

struct TankRun {
    std::string name;
    bool isPlayer = false;
    std::string outcome;  // "finished", "dead" or "racing"
    double time = 0.0;    // of the finish or the death
    std::string cause;    // of a death
    float x = 0.0f, z = 0.0f;
    std::vector<std::pair<float, float>> path;  // (x, z)
};

struct TrackPiece {
    std::string kind;  // "mine" or "water"
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

struct RaceResult {
    int seed = 0;
    bool ran = false;
    std::vector<TankRun> tanks;
    std::vector<TrackPiece> pieces;
};

// Reads a race's trace (written with --trace). False when it is missing or broken.
bool ReadRaceResult(const std::string& tracePath, RaceResult& out);

// Writes report.json, report.txt and map.png into `dir`; `table` gets the text.
bool WriteBalanceReport(const std::vector<RaceResult>& results, const std::string& dir, std::string& table);
