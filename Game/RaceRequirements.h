#pragma once
// What a scene needs before it races: a race path, at least four tanks (one of
// them the player's), a finish with a trigger collider near the path's end
// region, a GameInit with its confetti, and an object named "Canvas". Missing
// pieces otherwise fail silently (nobody finishes, the player is never released).
#include <string>
#include <vector>

#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"

namespace RaceRequirements {

// Components of type T anywhere in the scene's trees, inactive ones included,
// in hierarchy order.
template <typename T>
std::vector<T*> InScene(const engine::Scene* scene) {
    std::vector<T*> out;
    for (engine::SceneObject* root : scene->GetRootGameObjects()) {
        std::vector<T*> found = root->GetComponentsInChildren<T>(true);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

// Tanks the ranking list of the start screen shows.
inline constexpr int kRankingRows = 4;

// Whether the scene means to race: it holds a tank, a finish line, a race path
// or a GameInit. Other scenes (showcases, playgrounds) are not checked.
bool IsRace(const engine::Scene* scene);

// Every missing requirement of a scene that means to race, one short sentence
// each; nothing for a scene that does not race.
std::vector<std::string> Check(const engine::Scene* scene);

// Logs the missing requirements of a just-loaded scene as one error line.
void ReportOnLoad(engine::Scene* scene);

}  // namespace RaceRequirements
