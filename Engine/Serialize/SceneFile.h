#pragma once
// Scene and template files (JSON; format in docs/scene-format.md).
//
// Loading builds every object first (nothing wakes), resolves references
// ({"ref": N}) and assets ({"asset": "path"}), places template instances with
// their overrides, and then wakes the objects in hierarchy order. Problems are
// logged as one line naming the file and the JSON path
// ("Scenes/Race.json: /objects/3/components/1: unknown component type 'Foo'")
// and loading goes on where it can; malformed JSON loads nothing.
#include <rttr/type>

#include <functional>
#include <string>

namespace engine {

class Object;
class Scene;
class SceneObject;

// Loads and saves scene and template files.
class SceneFile {
public:
    // Resolves {"asset": path} values and "template" placements: returns the
    // asset at `path` (resource path without extension) usable as `wanted`, or
    // null. For templates `wanted` is SceneObject and the result is the
    // template's root object. Installed by the asset loader (Engine/Assets).
    using AssetResolver = std::function<Object*(const std::string& path, rttr::type wanted)>;
    static void SetAssetResolver(AssetResolver resolver);
    static const AssetResolver& assetResolver();
    // The resolver notes that a null result was already explained by an error
    // line (a file that exists but does not load); the loader then adds no "not
    // found" line of its own. Take returns the note and clears it.
    static void NoteAssetFailureReported();
    static bool TakeAssetFailureReported();

    // Loads a scene into a new loaded scene and wakes it. `pathOrJson` is a file
    // path (relative paths are taken from Application::dataPath()) or JSON text
    // (anything starting with '{'). The scene is named after the file stem
    // (`name` when given). Null when the file is missing or malformed, has no
    // "objects" or nests deeper than the limits of JsonText.h.
    static Scene* LoadScene(const std::string& pathOrJson, const std::string& name = {});

    // Builds a template's object tree into a hidden scene whose objects never
    // wake (not among the loaded scenes) and returns its root. `pathOrJson`: a
    // file path (relative to Application::dataPath()) or JSON text. Null on error.
    // The tree lives until DestroyTemplate or the end of the run.
    static SceneObject* LoadTemplate(const std::string& pathOrJson, const std::string& sourceName = {});
    // Destroys a tree made by LoadTemplate.
    static void DestroyTemplate(SceneObject* root);

    // Builds the objects of a scene file into `target` without waking them;
    // returns false (and logs) on malformed JSON or a wrong "kind". Used by
    // SceneManager's asynchronous load; WakeScene finishes the job.
    static bool BuildInto(Scene* target, const std::string& text, const std::string& sourceName);
    static void WakeScene(Scene* scene);

    // Reads a file (relative paths from Application::dataPath()); false when missing.
    static bool ReadFile(const std::string& path, std::string& out);
};

}  // namespace engine
