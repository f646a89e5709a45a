#pragma once
// The registry through which engine areas plug in their asset kinds. A loader
// turns a file's bytes into an engine object of one type. The asset store
// (Resources, AssetBundle, Addressables) picks a loader by the file's extension
// and the type the caller asked for.
//
// Built in: TextAsset for .txt .bytes .csv .json; DataAsset for .json files with
// "kind": "data"; scene-object templates for .json files with "kind": "template".
// Other areas register their own: audio .wav/.ogg (AudioClip), render .png
// (Texture2D, then Sprite), fonts .ttf.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rttr/type>

#include "Engine/Core/Object.h"

namespace engine {

// `fullPath` names the source for messages and names: a file path, or for a
// bundle asset "<bundle file>/<entry name>" (not a real file: read the bytes).
using AssetLoadFn =
    std::function<std::unique_ptr<Object>(const std::string& fullPath, const std::vector<uint8_t>& bytes)>;
// Same, for loaders whose result is owned elsewhere (a template root is owned by
// the hidden asset scene); destroy the result with Object::DestroyImmediate.
using AssetLoadRawFn = std::function<Object*(const std::string& fullPath, const std::vector<uint8_t>& bytes)>;

// Turns a file's bytes into an engine object of one type.
struct AssetLoader {
    std::vector<std::string> extensions;  // lower case with the dot: ".png"
    rttr::type produces = rttr::type::get<Object>();
    // For ".json" loaders: the value of the file's "kind" member this loader takes;
    // empty accepts any JSON (or any file of a non-JSON extension).
    std::string jsonKind;
    AssetLoadRawFn load;
};

// The registry of asset loaders by type and extension.
class AssetLoaders {
public:
    // Later registrations of the same extension and type replace earlier ones.
    static void Register(std::vector<std::string> extensions, rttr::type produces, AssetLoadFn load);
    // A ".json" loader for files whose "kind" is `kind`.
    static void RegisterJsonKind(const std::string& kind, rttr::type produces, AssetLoadRawFn load);
    static void RegisterRaw(AssetLoader loader);

    // Every loader of `extension` (lower case, with dot) whose result is a `wanted`,
    // in the order to try: kind-specific JSON loaders first, then by registration.
    // `wanted` Object (or invalid) accepts every type.
    static std::vector<const AssetLoader*> Candidates(const std::string& extension, rttr::type wanted);
    static bool HasExtension(const std::string& extension);

    // Loads `bytes` as a `wanted` with the first fitting loader. nullptr when no
    // loader fits or the loader fails; a ".json" file that does not parse and that
    // no plain loader takes gives one error line naming the file, the line and
    // the column. Sets the object's name to the file's bare name when the loader
    // left it empty.
    static Object* Load(const std::string& fullPath, const std::vector<uint8_t>& bytes, rttr::type wanted);

    // Destroys a loaded asset now (a template's whole hidden tree for a template).
    static void DestroyAsset(Object* asset);

    // ".PNG" → ".png"; "" when the name has no extension.
    static std::string ExtensionOf(const std::string& fileName);
    // "Audio/shot.wav" → "shot".
    static std::string BareName(const std::string& path);
};

}  // namespace engine
