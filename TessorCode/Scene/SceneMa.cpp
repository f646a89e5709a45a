/*
 * Wraps the engine's asynchronous scene load in a routine that brackets it with a start and an end
 * notification on the event bus. A scene that is already active skips the load but still gets both
 * notifications, so listeners can rely on the pair.
 */
#include "TessorCode/Scene/SceneMa.h"

#include "Engine/Core/Scene.h"
#include "Engine/Serialize/SceneManager.h"
#include "TessorCode/Events/EventMa.h"
#include "TessorCode/Events/FrameworkEvents.h"

namespace Tessor {

// The name is taken by value because the routine still uses it after suspending.
engine::Routine SceneMa::LoadScene(std::string scene) {
    EventMa::Notify(StartLoadSceneArgs::EventId, scene);
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (!active || active->name() != scene) {
        auto op = engine::SceneManager::LoadSceneAsync(scene, engine::LoadSceneMode::Single);
        co_await op;
        if (op.failed()) co_return;
    }
    EndLoadEndSceneArgs args;
    args.scene = scene;
    EventMa::Notify(EndLoadEndSceneArgs::EventId, args);
}

bool SceneMa::HasScene(const std::string& levelName) {
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        engine::Scene* s = engine::SceneManager::GetSceneAt(i);
        if (s && s->name() == levelName) return true;
    }
    return false;
}

}  // namespace Tessor
