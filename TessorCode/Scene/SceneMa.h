#pragma once
// Loads a scene by name, announcing the start and the end of the load on the
// event bus (StartLoadSceneArgs with the name, EndLoadEndSceneArgs).
#include <string>

#include "Engine/Core/Routine.h"
#include "TessorCode/Core/Singleton.h"

namespace Tessor {

// Loads scenes by name and announces the loads on the event bus.
class SceneMa : public Singleton<SceneMa> {
    friend class Singleton<SceneMa>;

public:
    // A routine; run it on a host that survives the load (CoroutineTool::I()).
    // A scene that is already active is not loaded again; a scene that cannot be
    // loaded ends the routine without the end notification.
    engine::Routine LoadScene(std::string scene);

    // Whether a loaded scene has exactly this name.
    static bool HasScene(const std::string& levelName);

private:
    SceneMa() = default;
};

}  // namespace Tessor
