#include "Engine/Serialize/SceneManager.h"

#include <deque>
#include <map>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Scene.h"
#include "Engine/Serialize/SceneFile.h"

namespace engine {
namespace {

// Scenes loaded from a file of their own (UseSceneFile), by name.
std::map<std::string, std::string>& SceneFilesInUse() {
    static auto* files = new std::map<std::string, std::string>();
    return *files;
}

std::string SourceName(const std::string& name) {
    if (auto it = SceneFilesInUse().find(name); it != SceneFilesInUse().end()) return it->second;
    return "Scenes/" + name + ".json";
}

// Scene names stay inside the Scenes folder: "" when `name` does, else why not.
std::string Refusal(const std::string& name) {
    if (name.empty()) return "refused: the scene name is empty";
    if (name[0] == '/') return "refused: the name is an absolute path, scenes load from the Scenes folder";
    if (name.find('\\') != std::string::npos) return "refused: the name holds '\\'";
    if (name.find('\0') != std::string::npos) return "refused: the name holds a NUL byte";
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return "refused: '..' would leave the Scenes folder";
        start = end + 1;
    }
    return {};
}

// "Scene 'X' couldn't be loaded: <why>" where a missing file names the folder searched.
std::string NotLoaded(const std::string& name, const std::string& why) {
    return "Scene '" + name + "' couldn't be loaded: " + why;
}

// Reads the scene's file; false with the error line's text when it cannot.
bool ReadScene(const std::string& name, std::string& text, std::string& error) {
    if (std::string refusal = Refusal(name); !refusal.empty()) {
        error = NotLoaded(name, refusal);
        return false;
    }
    if (!SceneFile::ReadFile(SceneManager::ScenePath(name), text)) {
        error = NotLoaded(name, SceneFilesInUse().count(name)
                                    ? SourceName(name) + " not found"
                                    : SourceName(name) + " not found in " + Application::dataPath());
        return false;
    }
    return true;
}

bool IsLoaded(Scene* s) {
    for (auto& l : SceneRegistry::Loaded())
        if (l.get() == s) return true;
    return false;
}

// The loaded scene of a handle; null once it is unloaded. Kept across frames
// instead of the scene's address, which a later scene may reuse.
Scene* LoadedByHandle(int handle) {
    for (auto& l : SceneRegistry::Loaded())
        if (l->handle() == handle) return l.get();
    return nullptr;
}

// Builds the scene asleep; null (scene removed again) when the file is bad.
Scene* BuildScene(const std::string& name, const std::string& text) {
    Scene* s = SceneRegistry::Create(name, SceneManager::ScenePath(name));
    s->set_dormant(true);
    if (!SceneFile::BuildInto(s, text, SourceName(name))) {
        SceneRegistry::Unload(s);
        return nullptr;
    }
    s->set_dormant(true);
    return s;
}

// Replaces the other scenes (single mode), wakes the new one and tells everybody.
void FinishLoad(Scene* s, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        std::vector<Scene*> old;
        for (auto& l : SceneRegistry::Loaded())
            if (l.get() != s) old.push_back(l.get());
        for (Scene* o : old) SceneManager::UnloadScene(o);
        SceneRegistry::SetActive(s);
#ifdef __GLIBC__
        // The old level's memory goes back to the system: without this the heap keeps
        // the pages that each level's objects fragmented, and a session that loads
        // levels over and over grows for no object of its own.
        if (!old.empty()) malloc_trim(0);
#endif
    }
    Scene* previous = SceneRegistry::Active();
    SceneRegistry::SetActive(s);  // objects made while waking go to the new scene
    SceneFile::WakeScene(s);
    if (mode != LoadSceneMode::Single && previous && IsLoaded(previous)) SceneRegistry::SetActive(previous);
    PlayerLoop::NotifySceneLoaded();
    SceneManager::sceneLoaded().Invoke(s, mode);
}

struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    AsyncOperation<Scene*> op;
    int stage = 0;
    std::string text;
    int sceneHandle = 0;  // the scene built, asleep, waiting to be switched in
};

std::deque<PendingLoad>& Pending() {
    static std::deque<PendingLoad> pending;
    return pending;
}

// One step of the first pending load per frame: read, build, then switch.
void Advance() {
    auto& q = Pending();
    if (q.empty()) return;
    PendingLoad& p = q.front();
    switch (p.stage) {
        case 0:
            if (std::string msg; !ReadScene(p.name, p.text, msg)) {
                Log::Error(msg);
                auto op = p.op;
                q.pop_front();
                op.Fail(msg);
                return;
            }
            p.op.SetProgress(0.3f);
            p.stage = 1;
            return;
        case 1: {
            Scene* built = BuildScene(p.name, p.text);
            if (!built) {
                auto op = p.op;
                std::string msg =
                    "Scene '" + p.name + "' couldn't be loaded: " + SourceName(p.name) + " is malformed";
                q.pop_front();
                op.Fail(msg);
                return;
            }
            p.sceneHandle = built->handle();
            p.op.SetProgress(0.9f);
            p.stage = 2;
            return;
        }
        default: {
            PendingLoad done = std::move(p);
            q.pop_front();
            Scene* scene = LoadedByHandle(done.sceneHandle);
            if (!scene) {
                done.op.Fail("Scene '" + done.name + "' was unloaded while loading");
                return;
            }
            FinishLoad(scene, done.mode);
            done.op.Complete(scene);
            return;
        }
    }
}

void EnsureHook() {
    static bool added = false;
    if (added) return;
    added = true;
    PlayerLoop::AddHook(
        LoopStage::FrameStart, [] { Advance(); }, -100);
}

}  // namespace

std::function<bool()> AsyncResultWatch<Scene*>::Of(Scene* s) {
    if (!s) return {};
    const int handle = s->handle();
    return [handle] { return LoadedByHandle(handle) != nullptr; };
}

void SceneManager::UseSceneFile(const std::string& name, const std::string& file) {
    if (file.empty())
        SceneFilesInUse().erase(name);
    else
        SceneFilesInUse()[name] = file;
}

std::string SceneManager::ScenePath(const std::string& name) {
    if (auto it = SceneFilesInUse().find(name); it != SceneFilesInUse().end()) return it->second;
    return Application::dataPath() + "/Scenes/" + name + ".json";
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    std::string text, error;
    if (!ReadScene(name, text, error)) {
        Log::Error(error);
        return nullptr;
    }
    Scene* s = BuildScene(name, text);
    if (!s) return nullptr;
    FinishLoad(s, mode);
    return s;
}

AsyncOperation<Scene*> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    EnsureHook();
    PendingLoad p;
    p.name = name;
    p.mode = mode;
    p.op.SetOwner("SceneManager.LoadSceneAsync(" + name + ")");
    AsyncOperation<Scene*> op = p.op;
    Pending().push_back(std::move(p));
    return op;
}

void SceneManager::UnloadScene(Scene* scene) {
    if (!scene || !IsLoaded(scene)) return;
    sceneUnloaded().Invoke(scene);
    SceneRegistry::Unload(scene);
}

Scene* SceneManager::GetActiveScene() { return SceneRegistry::Active(); }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !IsLoaded(scene)) return false;
    SceneRegistry::SetActive(scene);
    return true;
}

int SceneManager::sceneCount() { return static_cast<int>(SceneRegistry::Loaded().size()); }

Scene* SceneManager::GetSceneAt(int index) {
    const auto& l = SceneRegistry::Loaded();
    if (index < 0 || index >= static_cast<int>(l.size())) return nullptr;
    return l[static_cast<size_t>(index)].get();
}

Scene* SceneManager::GetSceneByName(const std::string& name) { return SceneRegistry::FindByName(name); }

SceneEvent<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() {
    static SceneEvent<Scene*, LoadSceneMode> e("SceneManager.sceneLoaded");
    return e;
}

SceneEvent<Scene*>& SceneManager::sceneUnloaded() {
    static SceneEvent<Scene*> e("SceneManager.sceneUnloaded");
    return e;
}

}  // namespace engine
