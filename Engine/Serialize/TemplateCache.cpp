/*
 * Loads templates from JSON under Resources on first request and keeps a reference to each root by
 * its resource path, so later requests share one object. Clear destroys the templates that still
 * exist before it empties the map.
 */
#include "Engine/Serialize/TemplateCache.h"

#include <unordered_map>

#include "Engine/Core/Application.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Serialize/SceneFile.h"

namespace engine::serialize {
namespace {
std::unordered_map<std::string, Ref<SceneObject>>& Cache() {
    static std::unordered_map<std::string, Ref<SceneObject>> cache;
    return cache;
}
}  // namespace

SceneObject* TemplateCache::Get(const std::string& resourcePath) {
    if (resourcePath.empty() || resourcePath.find("..") != std::string::npos || resourcePath[0] == '/')
        return nullptr;
    auto& cache = Cache();
    // An entry whose object is gone falls through to a fresh read, and the new root replaces it.
    if (auto it = cache.find(resourcePath); it != cache.end())
        if (SceneObject* o = it->second.TryGet()) return o;
    std::string file = Application::dataPath() + "/Resources/" + resourcePath + ".json";
    std::string text;
    if (!SceneFile::ReadFile(file, text)) return nullptr;
    SceneObject* root = SceneFile::LoadTemplate(text, resourcePath + ".json");
    // A failed load stores nothing, so the next request reads the file again.
    if (root) cache[resourcePath] = Ref<SceneObject>(root);
    return root;
}

void TemplateCache::Clear() {
    for (auto& [path, ref] : Cache())
        if (SceneObject* o = ref.TryGet()) SceneFile::DestroyTemplate(o);
    Cache().clear();
}

}  // namespace engine::serialize
