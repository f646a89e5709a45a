#pragma once
// Checks a scene file: loads it the way the game does, collects every problem
// the loader reports (unknown types and fields, values of the wrong type,
// references to missing ids or assets; each with its JSON path), then the
// race's own needs and what would spoil a race without stopping it (warnings).
// Nothing wakes and no frame runs.
#include <string>
#include <vector>

struct SceneCheck {
    std::string file;                   // the file read, absolute
    std::vector<std::string> problems;  // the scene cannot race (or load) as it is
    std::vector<std::string> warnings;  // it races, but not as meant
    bool isRace = false;                // it means to race (a tank, a finish, a path or a GameInit)
};

// The file a --scene or --validate argument names: an existing file (relative
// to the working folder) as an absolute path, else the scene name's file in
// the data folder's Scenes/.
std::string SceneFileOf(const std::string& sceneOrFile);

// Whether an argument names a scene file rather than a scene of the data folder.
bool NamesSceneFile(const std::string& sceneOrFile);

// `scene` is a file path or a scene name of the data folder.
SceneCheck ValidateScene(const std::string& scene);
