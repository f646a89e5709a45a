/*
 * Owns the scenes and keeps each scene's ordered list of root objects. An unloaded scene leaves
 * the loaded list at once; outside a frame it is destroyed there and then, while during a frame it
 * waits in the unloading list until CollectUnloaded() frees it. The registry holds scenes through
 * unique_ptr, so the raw pointers it hands out are good only until the scene is freed. The
 * survivor scene stands outside both lists and Unload() does not touch it.
 */
#include "Engine/Core/Scene.h"

#include <algorithm>

#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"

namespace engine {
namespace {
int g_nextSceneHandle = 1;

struct Registry {
    std::vector<std::unique_ptr<Scene>> loaded;
    // Unloaded during a frame: their objects go with the frame's deferred destruction.
    std::vector<std::unique_ptr<Scene>> unloading;
    Scene* active = nullptr;
    std::unique_ptr<Scene> survivors;
};

// Never destroyed: other libraries' registries may already be gone at exit,
// and scenes are torn down explicitly (PlayerLoop::Shutdown).
Registry& R() {
    static Registry* r = new Registry();
    return *r;
}
}  // namespace

Scene::Scene(std::string name, std::string path)
    : name_(std::move(name)), path_(std::move(path)), handle_(g_nextSceneHandle++) {}

Scene::~Scene() { DestroyAllObjects(); }

void Scene::AddRoot(SceneObject* o, int index) {
    if (index < 0 || index >= static_cast<int>(roots_.size())) {
        roots_.push_back(o);
    } else {
        roots_.insert(roots_.begin() + index, o);
    }
}

void Scene::RemoveRoot(SceneObject* o) {
    auto it = std::find(roots_.begin(), roots_.end(), o);
    if (it != roots_.end()) roots_.erase(it);
}

// Takes the last root afresh each time instead of iterating, because destroying an object removes
// it from roots_ and its callbacks may change the list further.
void Scene::DestroyAllObjects() {
    while (!roots_.empty()) Object::DestroyImmediate(roots_.back());
}

const std::vector<std::unique_ptr<Scene>>& SceneRegistry::Loaded() { return R().loaded; }

Scene* SceneRegistry::Active() { return R().active; }

void SceneRegistry::SetActive(Scene* s) { R().active = s; }

Scene* SceneRegistry::Create(const std::string& name, const std::string& path) {
    R().loaded.push_back(std::make_unique<Scene>(name, path));
    Scene* s = R().loaded.back().get();
    if (!R().active) R().active = s;
    return s;
}

void SceneRegistry::Unload(Scene* s) {
    auto& v = R().loaded;
    auto it = std::find_if(v.begin(), v.end(), [s](auto& p) { return p.get() == s; });
    if (it == v.end()) return;
    s->loaded_ = false;
    // Ownership is taken out of the list first, so callbacks run by the destruction below no
    // longer find this scene among the loaded ones.
    std::unique_ptr<Scene> keep = std::move(*it);
    v.erase(it);
    if (R().active == s) R().active = v.empty() ? nullptr : v.front().get();
    if (PlayerLoop::InFrame()) {
        // A behaviour of this scene may be running right now: never delete under it.
        for (SceneObject* root : s->GetRootGameObjects()) Object::Destroy(root);
        R().unloading.push_back(std::move(keep));
    } else {
        s->DestroyAllObjects();
    }
}

void SceneRegistry::CollectUnloaded() {
    auto& u = R().unloading;
    for (auto& s : u) s->DestroyAllObjects();
    u.clear();
}

Scene* SceneRegistry::Survivors() {
    if (!R().survivors) R().survivors = std::make_unique<Scene>("DontDestroyOnLoad");
    return R().survivors.get();
}

Scene* SceneRegistry::FindByName(const std::string& name) {
    for (auto& s : R().loaded)
        if (s->name() == name) return s.get();
    return nullptr;
}

// During a frame Unload() only parks the scenes, so CollectUnloaded() is needed to finish them.
// The survivor scene is emptied but kept for reuse.
void SceneRegistry::Clear() {
    while (!R().loaded.empty()) Unload(R().loaded.back().get());
    CollectUnloaded();
    if (R().survivors) R().survivors->DestroyAllObjects();
    R().active = nullptr;
}

}  // namespace engine
