/*
 * Searches a scene's object trees for what a race needs and gathers the gaps into a list of
 * phrases. ReportOnLoad runs Check and logs its result; Check lets IsRace decide first whether the
 * scene is to be judged at all. It does not stop at the first gap, so one log line can name
 * several. Where a scene holds more than one path, finish or GameInit, only the first that InScene
 * returns is looked at closely.
 */
#include "Game/RaceRequirements.h"

#include <functional>

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Spline/SplinePath.h"
#include "Game/BaseTank.h"
#include "Game/GameInit.h"
#include "Game/TankWheel.h"
#include "Game/Terminus.h"

using namespace engine;

namespace RaceRequirements {

namespace {

bool HasNamed(const Scene* scene, const std::string& name) {
    // A std::function, not auto, because the lambda calls itself through the captured name. The
    // walk goes depth first and ends at the first match.
    std::function<bool(SceneObject*)> walk = [&](SceneObject* o) {
        if (o->name() == name) return true;
        Transform* t = o->transform();
        for (size_t i = 0; i < t->childCount(); ++i)
            if (walk(t->GetChild(i)->gameObject())) return true;
        return false;
    };
    for (SceneObject* root : scene->GetRootGameObjects())
        if (walk(root)) return true;
    return false;
}

}  // namespace

bool IsRace(const Scene* scene) {
    return scene && (!InScene<BaseTank>(scene).empty() || !InScene<Terminus>(scene).empty() ||
                     !InScene<SplinePath>(scene).empty() || !InScene<GameInit>(scene).empty());
}

std::vector<std::string> Check(const Scene* scene) {
    std::vector<std::string> missing;
    // Tested before IsRace, which answers false for null and would make a null scene look
    // complete.
    if (!scene) return {"no scene"};
    if (!IsRace(scene)) return missing;
    auto paths = InScene<SplinePath>(scene);
    if (paths.empty()) missing.push_back("no race path (SplinePath)");
    auto tanks = InScene<BaseTank>(scene);
    if (static_cast<int>(tanks.size()) < kRankingRows)
        missing.push_back("only " + std::to_string(tanks.size()) + " tanks (the ranking needs " +
                          std::to_string(kRankingRows) + ")");
    if (InScene<TankWheel>(scene).empty()) missing.push_back("no player tank (TankWheel)");
    auto finishes = InScene<Terminus>(scene);
    if (finishes.empty()) {
        missing.push_back("no finish line (Terminus)");
    } else {
        Terminus* finish = finishes.front();
        bool trigger = false;
        // One trigger among the finish's colliders is enough; solid ones may sit beside it.
        for (Collider* c : finish->GetComponents<Collider>()) trigger = trigger || c->isTrigger();
        if (!trigger) missing.push_back("the finish line has no trigger collider");
        // With no path or fewer than two points the distance test is skipped, since there is no
        // stretch to project onto.
        if (!paths.empty() && paths.front()->pointCount() >= 2) {
            SplinePath* path = paths.front();
            Vector3 at = finish->transform()->position();
            Vector3 near = path->Evaluate(path->Project(at));
            // Heights are zeroed so that only ground distance counts: a finish at (0, 12, 40)
            // whose nearest path point is (0, 0, 15) is 25 away and passes, while one at z = 46 is
            // 31 away and is reported.
            if (Vector3::Distance(Vector3(at.x, 0.0f, at.z), Vector3(near.x, 0.0f, near.z)) > 30.0f)
                missing.push_back("the finish line is far from the race path");
        }
    }
    auto inits = InScene<GameInit>(scene);
    if (inits.empty())
        missing.push_back("no GameInit (no countdown: the player is never released)");
    else if (!inits.front()->confetti)
        missing.push_back("GameInit has no confetti");
    if (!HasNamed(scene, "Canvas")) missing.push_back("no object named \"Canvas\"");
    return missing;
}

void ReportOnLoad(Scene* scene) {
    auto missing = Check(scene);
    if (missing.empty()) return;
    // The scene may still be null here, as Check reports that case too; the name is then left
    // empty.
    std::string line = "scene '" + (scene ? scene->name() : std::string()) + "' cannot race: ";
    for (size_t i = 0; i < missing.size(); ++i) line += (i ? "; " : "") + missing[i];
    Log::Error(line);
}

}  // namespace RaceRequirements
