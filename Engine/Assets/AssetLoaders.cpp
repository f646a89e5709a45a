/*
 * Keeps one process-wide list of loaders and turns a file's bytes into an engine object with the
 * first loader that fits. The registration calls end in RegisterRaw, which lower-cases the
 * extensions and then replaces a matching loader or appends a new one. Load takes the extension
 * from the path, gets the loaders for it and the wanted type from Candidates, reads the JSON kind
 * when the file is .json, and tries them in order.
 */
#include "Engine/Assets/AssetLoaders.h"

#include <algorithm>
#include <cctype>
#include <list>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Serialize/JsonText.h"
#include "Engine/Serialize/SceneFile.h"

namespace engine {

namespace {

// A list keeps loader addresses stable for Candidates' callers.
std::list<AssetLoader>& Registry() {
    // Built on first use, so static initializers in other source files can register loaders
    // whatever order they run in.
    static std::list<AssetLoader> loaders;
    return loaders;
}

bool Accepts(const AssetLoader& l, const std::string& ext, rttr::type wanted) {
    if (std::find(l.extensions.begin(), l.extensions.end(), ext) == l.extensions.end()) return false;
    // Object or an invalid type switches the type filter off. Otherwise the loader must produce
    // the wanted type or one derived from it; a loader for a base type is not enough.
    if (!wanted.is_valid() || wanted == rttr::type::get<Object>()) return true;
    return l.produces == wanted || l.produces.is_derived_from(wanted);
}

std::string LowerExtension(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The "kind" member of a JSON object file, "" for anything else; `error` says
// why the file does not parse.
std::string JsonKind(const std::vector<uint8_t>& bytes, std::string& error) {
    serialize::Json j;
    // A parse failure is not logged here. Load keeps the error and reports it only if no plain
    // loader takes the file.
    if (!serialize::ParseJsonText(std::string(bytes.begin(), bytes.end()), j, error)) return {};
    if (j.is_object()) {
        auto it = j.find("kind");
        if (it != j.end() && it->is_string()) return it->get<std::string>();
    }
    return {};
}

}  // namespace

void AssetLoaders::RegisterRaw(AssetLoader loader) {
    for (std::string& e : loader.extensions) e = LowerExtension(e);
    auto& reg = Registry();
    // Same extensions, type and kind: the new loader replaces the old one.
    for (auto it = reg.begin(); it != reg.end(); ++it) {
        if (it->extensions == loader.extensions && it->produces == loader.produces &&
            it->jsonKind == loader.jsonKind) {
            // Only the function is swapped, so the loader keeps its place in the trial order, and
            // pointers handed out by Candidates stay valid. Extension lists are compared in order:
            // {".a", ".b"} and {".b", ".a"} count as different loaders.
            it->load = std::move(loader.load);
            return;
        }
    }
    reg.push_back(std::move(loader));
}

void AssetLoaders::Register(std::vector<std::string> extensions, rttr::type produces, AssetLoadFn load) {
    AssetLoader l;
    l.extensions = std::move(extensions);
    l.produces = produces;
    // Adapts an owning loader to the raw form: release() passes ownership to whoever called Load,
    // and a null result stays null.
    l.load = [load = std::move(load)](const std::string& path, const std::vector<uint8_t>& bytes) -> Object* {
        return load(path, bytes).release();
    };
    RegisterRaw(std::move(l));
}

void AssetLoaders::RegisterJsonKind(const std::string& kind, rttr::type produces, AssetLoadRawFn load) {
    AssetLoader l;
    l.extensions = {".json"};
    l.produces = produces;
    l.jsonKind = kind;
    l.load = std::move(load);
    RegisterRaw(std::move(l));
}

std::vector<const AssetLoader*> AssetLoaders::Candidates(const std::string& extension, rttr::type wanted) {
    // Two lists put the kind-specific loaders first without disturbing registration order within
    // each. A file of kind "data" asked for as Object therefore becomes a DataAsset, although the
    // text loader for .json also fits and was registered earlier.
    std::vector<const AssetLoader*> kinds;
    std::vector<const AssetLoader*> plain;
    for (const AssetLoader& l : Registry()) {
        if (!Accepts(l, extension, wanted)) continue;
        (l.jsonKind.empty() ? plain : kinds).push_back(&l);
    }
    kinds.insert(kinds.end(), plain.begin(), plain.end());
    return kinds;
}

bool AssetLoaders::HasExtension(const std::string& extension) {
    return std::any_of(Registry().begin(), Registry().end(), [&](const AssetLoader& l) {
        return std::find(l.extensions.begin(), l.extensions.end(), extension) != l.extensions.end();
    });
}

Object* AssetLoaders::Load(const std::string& fullPath, const std::vector<uint8_t>& bytes,
                           rttr::type wanted) {
    std::string ext = ExtensionOf(fullPath);
    auto candidates = Candidates(ext, wanted);
    if (candidates.empty()) return nullptr;
    std::string parseError;
    // For other extensions the kind stays empty, so a loader that demands a kind is passed over.
    std::string kind = ext == ".json" ? JsonKind(bytes, parseError) : std::string();
    for (const AssetLoader* l : candidates) {
        if (!l->jsonKind.empty() && l->jsonKind != kind) continue;
        Object* o = l->load(fullPath, bytes);
        if (!o) {
            // A file of a known kind that fails to load is broken (its loader said
            // why): no fallback to text.
            if (!l->jsonKind.empty()) {
                SceneFile::NoteAssetFailureReported();
                return nullptr;
            }
            // A plain loader that gives null only passes the turn to the next candidate.
            continue;
        }
        if (o->name().empty()) o->set_name(BareName(fullPath));
        return o;
    }
    // A JSON file that does not parse, asked for as something only a parsed file
    // gives (a template, a data asset): say so once, with the parser's position.
    if (!parseError.empty()) {
        // Reached only when no candidate produced an object: the same broken file asked for as a
        // TextAsset loads as text and logs nothing here.
        Log::Error(fullPath + ": " + parseError);
        SceneFile::NoteAssetFailureReported();
    }
    return nullptr;
}

void AssetLoaders::DestroyAsset(Object* asset) {
    if (auto* root = dynamic_cast<SceneObject*>(asset)) {
        SceneFile::DestroyTemplate(root);
    } else {
        Object::DestroyImmediate(asset);
    }
}

std::string AssetLoaders::ExtensionOf(const std::string& fileName) {
    size_t slash = fileName.find_last_of('/');
    size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (dot == start) return {};  // ".hidden" has no extension
    return LowerExtension(fileName.substr(dot));
}

std::string AssetLoaders::BareName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string ext = ExtensionOf(file);
    // Lower-casing leaves the extension's length unchanged, so its size can be cut from the
    // original name: "Shot.WAV" gives "Shot", "a.tar.gz" gives "a.tar", and ".hidden" stays whole.
    return file.substr(0, file.size() - ext.size());
}

}  // namespace engine
