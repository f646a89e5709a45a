/*
 * Loads JSON scenes and templates from a path or from inline text. Each load parses with a
 * SceneLoader, checks the kind, and builds into a dormant scene that is made active meanwhile, so
 * that new objects land in it. A scene is then woken through WakeScene, while a template's scene
 * stays dormant in a process-wide list until DestroyTemplate. BuildInto does only the building
 * half, and its caller runs WakeScene later. The asset resolver is shared by the whole process and
 * can be replaced at run time.
 */
#include "Engine/Serialize/SceneFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Serialize/SceneLoader.h"

namespace engine {
namespace {

SceneFile::AssetResolver& Resolver() {
    static SceneFile::AssetResolver resolver;
    return resolver;
}

// Hidden scenes holding loaded templates. Never destroyed at exit: their
// objects' destructors reach into other libraries' registries, which may be gone.
std::vector<std::unique_ptr<Scene>>& TemplateScenes() {
    static auto* scenes = new std::vector<std::unique_ptr<Scene>>();
    return *scenes;
}

// Templates being built (a template that places itself would never end).
std::set<std::string>& Building() {
    static std::set<std::string> building;
    return building;
}

// Only the first non-blank character decides: "  {}" counts as JSON, while an empty string or text
// starting with '[' is taken as a path.
bool LooksLikeJson(const std::string& s) {
    auto it =
        std::find_if(s.begin(), s.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    return it != s.end() && *it == '{';
}

std::string Resolve(const std::string& path) {
    std::filesystem::path p(path);
    if (p.is_absolute()) return path;
    return Application::dataPath() + "/" + path;
}

std::string Stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// Makes `scene` the active one while objects are created into it.
class ActiveSceneScope {
public:
    explicit ActiveSceneScope(Scene* s) : previous_(SceneRegistry::Active()) { SceneRegistry::SetActive(s); }
    // Restoring in the destructor also covers the early return in LoadScene when a build fails.
    ~ActiveSceneScope() { SceneRegistry::SetActive(previous_); }

private:
    Scene* previous_;
};

bool CheckKind(serialize::SceneLoader& loader, const serialize::Json& doc, const char* wanted) {
    auto k = doc.find("kind");
    // A document without a kind passes both as scene and as template; a kind that is not a string
    // is refused like a wrong one.
    if (k == doc.end()) return true;
    if (!k->is_string() || k->get<std::string>() != wanted) {
        loader.Problem("/kind", std::string("expected kind '") + wanted + "', got " + k->dump(), false);
        return false;
    }
    return true;
}

}  // namespace

void SceneFile::SetAssetResolver(AssetResolver resolver) { Resolver() = std::move(resolver); }

namespace {
// Kept per thread, so a note has to be taken on the same thread that left it.
thread_local bool assetFailureReported = false;
}  // namespace

void SceneFile::NoteAssetFailureReported() { assetFailureReported = true; }

bool SceneFile::TakeAssetFailureReported() { return std::exchange(assetFailureReported, false); }

const SceneFile::AssetResolver& SceneFile::assetResolver() { return Resolver(); }

bool SceneFile::ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(Resolve(path), std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    // A UTF-8 byte-order mark is allowed.
    if (out.rfind("\xEF\xBB\xBF", 0) == 0) out.erase(0, 3);
    return true;
}

bool SceneFile::BuildInto(Scene* target, const std::string& text, const std::string& sourceName) {
    serialize::SceneLoader loader(sourceName);
    serialize::Json doc;
    if (!loader.Parse(text, doc)) return false;
    if (!CheckKind(loader, doc, "scene")) return false;
    // The old flag is put back rather than cleared, so a target that was already dormant stays
    // asleep until WakeScene.
    bool wasDormant = target->dormant();
    target->set_dormant(true);
    {
        ActiveSceneScope scope(target);
        loader.Build(doc, target, false);
    }
    target->set_dormant(wasDormant);
    // A failed build is not undone here; what becomes of the target is left to the caller.
    return !loader.failed();
}

void SceneFile::WakeScene(Scene* scene) {
    scene->set_dormant(false);
    // Roots in order; each wakes its tree depth-first (Awake, OnEnable per component).
    SceneObject::WakeTrees(scene->GetRootGameObjects());
}

Scene* SceneFile::LoadScene(const std::string& pathOrJson, const std::string& name) {
    std::string text;
    std::string source = "scene";
    std::string path;
    if (LooksLikeJson(pathOrJson)) {
        text = pathOrJson;
        if (!name.empty()) source = name;
    } else {
        path = pathOrJson;
        source = pathOrJson;
        if (!ReadFile(pathOrJson, text)) {
            Log::Error(source + ": scene file not found");
            return nullptr;
        }
    }
    serialize::SceneLoader loader(source);
    serialize::Json doc;
    // Both checks come before the scene is created, so a malformed document or a wrong kind leaves
    // no scene registered.
    if (!loader.Parse(text, doc) || !CheckKind(loader, doc, "scene")) return nullptr;
    // Without a name, "Scenes/Race.json" gives a scene called "Race" and inline text gives
    // "Scene".
    Scene* scene =
        SceneRegistry::Create(name.empty() ? (path.empty() ? std::string("Scene") : Stem(path)) : name, path);
    scene->set_dormant(true);
    {
        ActiveSceneScope scope(scene);
        loader.Build(doc, scene, false);
        // Tested before waking, so a failed scene is unloaded without this function having woken
        // its objects.
        if (loader.failed()) {
            SceneRegistry::Unload(scene);
            return nullptr;
        }
        WakeScene(scene);  // objects made while waking join this scene
    }
    return scene;
}

SceneObject* SceneFile::LoadTemplate(const std::string& pathOrJson, const std::string& sourceName) {
    std::string text;
    std::string source = sourceName.empty() ? std::string("template") : sourceName;
    if (LooksLikeJson(pathOrJson)) {
        text = pathOrJson;
    } else {
        if (sourceName.empty()) source = pathOrJson;
        if (!ReadFile(pathOrJson, text)) {
            Log::Error(source + ": template file not found");
            return nullptr;
        }
    }
    // The source name is also the key of this guard. If A places B and B places A, the set holds
    // both when A comes round again, and the load stops here instead of recursing without end.
    if (Building().count(source)) {
        Log::Error(source + ": template places itself (directly or through another template)");
        return nullptr;
    }
    serialize::SceneLoader loader(source);
    serialize::Json doc;
    if (!loader.Parse(text, doc) || !CheckKind(loader, doc, "template")) return nullptr;

    // Created directly instead of through SceneRegistry, and owned locally until the build
    // succeeds: the null return after the build destroys the scene with its objects.
    auto scene = std::make_unique<Scene>(source, source);
    scene->set_dormant(true);
    Building().insert(source);
    std::vector<SceneObject*> roots;
    {
        ActiveSceneScope scope(scene.get());
        roots = loader.Build(doc, scene.get(), true);
    }
    // Removed before the result is tested, so a template that failed can be loaded again.
    Building().erase(source);
    if (roots.empty() || loader.failed()) return nullptr;
    // Only the first root is handed out; further ones would stay in the hidden scene and be
    // destroyed with it.
    SceneObject* root = roots.front();
    TemplateScenes().push_back(std::move(scene));
    return root;
}

void SceneFile::DestroyTemplate(SceneObject* root) {
    if (!root) return;
    auto& scenes = TemplateScenes();
    // The match is by scene, so another object of the same tree would serve as well, and an object
    // from an ordinary scene is ignored.
    auto it =
        std::find_if(scenes.begin(), scenes.end(), [root](auto& s) { return root->scene() == s.get(); });
    if (it == scenes.end()) return;
    scenes.erase(it);  // the scene destroys its objects
}

}  // namespace engine
