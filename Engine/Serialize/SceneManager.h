#pragma once
// Scenes by name: "Scenes/<name>.json" under Application::dataPath().
// A single load replaces the loaded scenes (their objects are destroyed,
// except those marked with SceneObject::DontDestroyOnLoad) and makes the new
// scene active; an additive load adds a scene.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/AsyncOperation.h"
#include "Engine/Core/CallOut.h"

namespace engine {

class Scene;

// A finished scene load's result reads null once the scene is unloaded.
template <>
struct AsyncResultWatch<Scene*> {
    static std::function<bool()> Of(Scene* s);
};

enum class LoadSceneMode { Single = 0, Additive = 1 };

// A list of callbacks; Add returns an id for Remove. A pass runs each callback
// once through CallOut: one added during the pass runs from the next pass on,
// one removed or cleared during it does not run, one that throws is logged and
// the others go on, and callbacks that load scenes from inside the pass stop
// after kMaxCallOutDepth nested passes.
template <typename... Args>
class SceneEvent {
public:
    explicit SceneEvent(std::string owner) : list_(std::move(owner)) {}
    int Add(std::function<void(Args...)> fn) { return list_.Add(std::move(fn)); }
    void Remove(int id) { list_.Remove(id); }
    void Clear() { list_.Clear(); }
    size_t size() const { return list_.size(); }
    void Invoke(Args... args) const { list_.Invoke(args...); }

private:
    mutable CallOutList<Args...> list_;
};

// Loads scenes by name, sync or async.
class SceneManager {
public:
    // Loads now; null (and an error line) when the scene file is missing or malformed,
    // in which case the loaded scenes stay as they were.
    static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Reads and builds over the next frames (progress rises from 0 to 1); the scene
    // replaces the others and wakes on a later frame, then the operation completes.
    // A failed load completes with an error and changes nothing.
    static AsyncOperation<Scene*> LoadSceneAsync(const std::string& name,
                                                 LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys a loaded scene's objects and removes it.
    static void UnloadScene(Scene* scene);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(const std::string& name);

    // The file a scene name loads from: the one given to UseSceneFile, else
    // "<dataPath>/Scenes/<name>.json".
    static std::string ScenePath(const std::string& name);
    // The scene `name` loads from `file` from now on (a level kept outside the
    // data folder; its templates and assets still come from the data folder).
    // Empty `file` forgets it.
    static void UseSceneFile(const std::string& name, const std::string& file);

    // Called after a scene loaded and woke.
    static SceneEvent<Scene*, LoadSceneMode>& sceneLoaded();
    // Called before a scene's objects are destroyed by a load or an unload.
    static SceneEvent<Scene*>& sceneUnloaded();
};

}  // namespace engine
