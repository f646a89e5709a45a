#include "Apps/tank-race/SceneValidate.h"

#include <cmath>
#include <filesystem>
#include <functional>

#include "Engine/Core/LogCapture.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Serialize/SceneFile.h"
#include "Engine/Serialize/SceneManager.h"
#include "Engine/Spline/SplinePath.h"
#include "Game/RaceRequirements.h"
#include "Game/TankAI.h"
#include "Game/Terminus.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A path must run on at least this far past the finish line: a rival steers for
// the start of the next stretch, so on the path's last stretch it turns back.
constexpr float kPathPastFinish = 8.0f;

// Length of the path between two parameters, over its curve.
float PathLengthBetween(const SplinePath& path, double from, double to) {
    const int steps = 200;
    float length = 0.0f;
    Vector3 last = path.Evaluate(from);
    for (int i = 1; i <= steps; ++i) {
        Vector3 p = path.Evaluate(from + (to - from) * i / steps);
        length += Vector3::Distance(last, p);
        last = p;
    }
    return length;
}

void RaceWarnings(const Scene* scene, std::vector<std::string>& warnings) {
    for (TankAI* rival : RaceRequirements::InScene<TankAI>(scene))
        if (!rival->cs)
            warnings.push_back("the rival '" + rival->gameObject()->name() +
                               "' has no race path (cs): it never moves");
    auto paths = RaceRequirements::InScene<SplinePath>(scene);
    auto finishes = RaceRequirements::InScene<Terminus>(scene);
    if (paths.empty() || finishes.empty()) return;
    const SplinePath& path = *paths.front();
    if (path.closed || path.pointCount() < 2) return;
    double at = path.Project(finishes.front()->transform()->position());
    // A finish more than a unit into the last stretch is out of a rival's reach.
    double lastStart = static_cast<double>(path.segmentCount() - 1) / path.segmentCount();
    bool onLastStretch = at > lastStart && PathLengthBetween(path, lastStart, at) > 1.0f;
    float past = PathLengthBetween(path, at, 1.0);
    if (onLastStretch || past < kPathPastFinish) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.1f", past);
        warnings.push_back(std::string("the race path ends ") + buf +
                           " units after the finish line: rivals turn back on its last stretch and never "
                           "finish; add a point at least " +
                           std::to_string(static_cast<int>(kPathPastFinish)) + " units past the finish");
    }
}

}  // namespace

bool NamesSceneFile(const std::string& sceneOrFile) {
    std::error_code ec;
    // A name stays a name (checked against leaving Scenes/ when it loads) unless
    // it is plainly a file: a .json path, or a file that exists.
    return fs::path(sceneOrFile).extension() == ".json" || fs::is_regular_file(sceneOrFile, ec);
}

std::string SceneFileOf(const std::string& sceneOrFile) {
    if (!NamesSceneFile(sceneOrFile)) return SceneManager::ScenePath(sceneOrFile);
    std::error_code ec;
    return fs::absolute(sceneOrFile, ec).lexically_normal().string();
}

SceneCheck ValidateScene(const std::string& scene) {
    SceneCheck check;
    // Resolved once: the file checked is the file read.
    std::string path = SceneFileOf(scene);
    check.file = path;
    // Lines name the file as it was given.
    std::string shown = NamesSceneFile(scene) ? scene : path;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        check.problems.push_back(scene + ": no such scene file");
        return check;
    }
    Scene* loaded = nullptr;
    {
        LogCapture capture(true);
        std::string text;
        if (!SceneFile::ReadFile(path, text)) {
            check.problems.push_back(shown + ": cannot be read");
            return check;
        }
        // Built but never woken: checking runs none of the scene's code.
        loaded = SceneRegistry::Create(fs::path(path).stem().string(), path);
        loaded->set_dormant(true);
        bool built = SceneFile::BuildInto(loaded, text, shown);
        for (const auto& l : capture.lines())
            if (l.type != LogType::Log) check.problems.push_back(l.text);
        if (!built) {
            SceneManager::UnloadScene(loaded);
            if (check.problems.empty()) check.problems.push_back(shown + ": cannot be loaded");
            return check;
        }
    }
    check.isRace = RaceRequirements::IsRace(loaded);
    for (const std::string& m : RaceRequirements::Check(loaded)) check.problems.push_back(shown + ": " + m);
    if (check.isRace) {
        std::vector<std::string> warnings;
        RaceWarnings(loaded, warnings);
        for (const std::string& w : warnings) check.warnings.push_back(shown + ": warning: " + w);
    }
    SceneManager::UnloadScene(loaded);
    return check;
}
