#pragma once
// The levels in the order the player plays them, a data asset "Levels" in the
// resources folder:
//   {"kind": "data", "type": "LevelList",
//    "values": {"levels": [{"scene": "Race", "title": "Race"}, ...]}}
// A level is open when it is the first or the one before it was finished.
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

struct LevelEntry {
    // Scene name under Scenes/.
    std::string scene;
    // What the start screen shows.
    std::string title;
};

class LevelList : public engine::Object {
    RTTR_ENABLE(engine::Object)
public:
    std::vector<LevelEntry> levels;

    // The levels of the asset; empty (with one error line) when it is missing.
    static std::vector<LevelEntry> Load();
    // Index of `scene` in `levels`, or -1.
    static int IndexOf(const std::vector<LevelEntry>& levels, const std::string& scene);
    static bool Unlocked(const std::vector<LevelEntry>& levels, size_t index);
    // The level after `scene`, or an empty name when it is the last or unknown.
    static std::string Next(const std::vector<LevelEntry>& levels, const std::string& scene);
};
