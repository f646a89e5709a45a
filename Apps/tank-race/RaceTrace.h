#pragma once
// Follows every tank of a race: its path (a point every half second), its
// finishing time and where and by which track piece it died (the point of the
// piece it touched); and the level as it started, for a map: the ground and the
// walls, the race path, the start, the finish and every track piece.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Math/Vector3.h"

class BaseTank;
class RaceObserver;

class RaceTrace {
public:
    // Call once per frame after it ran.
    void AfterFrame(const RaceObserver& race);
    nlohmann::ordered_json ToJson() const;
    // Every tank has finished or died.
    bool AllDone() const;

    // The piece that killed a tank: the nearest mine or water within reach,
    // "fall" below the world, else "unknown". `contact` gets the point of that
    // piece nearest the tank (where they touched), else the tank's position.
    static std::string CauseOfDeath(const BaseTank& tank, engine::Vector3* contact = nullptr);

private:
    struct Track {
        engine::Ref<BaseTank> tank;
        std::string name;
        bool isPlayer = false;
        std::vector<engine::Vector3> path;
        bool dead = false;
        bool finished = false;
        double time = 0.0;  // of the death or the finish
        engine::Vector3 where;
        std::string cause;
    };
    // The level as it started (the first frame).
    void CaptureLevel();
    nlohmann::ordered_json level_;
    bool found_ = false;
    std::vector<Track> tracks_;
    double lastSample_ = -1.0;
};
