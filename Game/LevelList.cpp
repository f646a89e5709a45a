/*
 * Answers questions about level order by position in one vector: Load hands out the list, and
 * IndexOf, Unlocked and Next work on the vector they are given. Whether a level is open is not
 * stored here; it follows from the finish recorded under the scene name of the level before it.
 */
#include "Game/LevelList.h"

#include "Engine/Assets/DataAsset.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflect/Register.h"
#include "Game/LevelProgress.h"

using namespace engine;

std::vector<LevelEntry> LevelList::Load() {
    auto* asset = Resources::Load<DataAsset>("Levels");
    LevelList* list = asset ? asset->As<LevelList>() : nullptr;
    if (!list) {
        Log::Error("LevelList: the data asset \"Levels\" was not found in the resources folder");
        return {};
    }
    return list->levels;
}

int LevelList::IndexOf(const std::vector<LevelEntry>& levels, const std::string& scene) {
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].scene == scene) return static_cast<int>(i);
    return -1;
}

bool LevelList::Unlocked(const std::vector<LevelEntry>& levels, size_t index) {
    if (index >= levels.size()) return false;
    // With only the first of three levels finished, index 1 is open and index 2 is not. Index 0 is
    // answered before index - 1 could wrap.
    return index == 0 || LevelProgress::Finished(levels[index - 1].scene);
}

std::string LevelList::Next(const std::vector<LevelEntry>& levels, const std::string& scene) {
    int i = IndexOf(levels, scene);
    // Without the i < 0 test an unknown scene would lead to the first level, as -1 cast to size_t
    // plus 1 wraps to 0.
    if (i < 0 || static_cast<size_t>(i) + 1 >= levels.size()) return "";
    return levels[static_cast<size_t>(i) + 1].scene;
}

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<LevelEntry>("LevelEntry")
        .Constructible()
        .Field("scene", &LevelEntry::scene)
        .Field("title", &LevelEntry::title);
    Class<LevelList>("LevelList").Constructible().Field("levels", &LevelList::levels);
}
