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

// A box of the top view, world units.
struct TraceBox {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

struct TrackPiece {
    std::string name;
    std::string kind;  // "mine", "water", "tornado", "bouncer", "conveyor", "crate", ...
    TraceBox box;
};

struct RaceResult {
    int seed = 0;
    bool ran = false;
    std::vector<TankRun> tanks;
    // The level as the race started.
    std::vector<TrackPiece> pieces;
    std::vector<TraceBox> ground, walls;
    std::vector<std::pair<float, float>> racePath, start;  // (x, z)
    bool hasFinish = false;
    TraceBox finish;
};

// Reads a race's trace (written with --trace). False when it is missing or broken.
bool ReadRaceResult(const std::string& tracePath, RaceResult& out);

// Writes report.json, report.txt and map.png into `dir`; `table` gets the text.
bool WriteBalanceReport(const std::vector<RaceResult>& results, const std::string& dir, std::string& table);
