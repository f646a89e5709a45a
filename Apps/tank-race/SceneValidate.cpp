/*
 * Turns a scene file into a list of problems by building it as a dormant scene while the log is
 * captured, then running the race's requirement check on the result. Warnings and errors logged
 * during the build become the problems, and the scene is unloaded on both paths once it exists.
 */
#include "Apps/tank-race/SceneValidate.h"

#include <filesystem>

#include "Engine/Core/LogCapture.h"
#include "Engine/Core/Scene.h"
#include "Engine/Serialize/SceneFile.h"
#include "Engine/Serialize/SceneManager.h"
#include "Game/RaceRequirements.h"

using namespace engine;

std::vector<std::string> ValidateScene(const std::string& scene) {
    std::string path = scene;
    if (!std::filesystem::exists(path)) path = SceneManager::ScenePath(scene);
    std::vector<std::string> problems;
    // Also turns away a folder that happens to have the given name.
    if (!std::filesystem::is_regular_file(path)) return {scene + ": no such scene file"};
    Scene* loaded = nullptr;
    {
        LogCapture capture(true);
        std::string text;
        // Read before the scene is created, so this early return has nothing to unload.
        if (!SceneFile::ReadFile(path, text)) return {path + ": cannot be read"};
        // Built but never woken: checking runs none of the scene's code.
        loaded = SceneRegistry::Create(std::filesystem::path(path).stem().string(), path);
        loaded->set_dormant(true);
        if (!SceneFile::BuildInto(loaded, text, path)) {
            for (const auto& l : capture.lines())
                if (l.type != LogType::Log) problems.push_back(l.text);
            SceneManager::UnloadScene(loaded);
            // An empty list means a sound scene, so a failed build that logged nothing still needs
            // a line.
            if (problems.empty()) problems.push_back(path + ": cannot be loaded");
            return problems;
        }
        // A build can succeed and still have logged problems.
        for (const auto& l : capture.lines())
            if (l.type != LogType::Log) problems.push_back(l.text);
    }
    for (const std::string& m : RaceRequirements::Check(loaded)) problems.push_back(path + ": " + m);
    SceneManager::UnloadScene(loaded);
    return problems;
}
