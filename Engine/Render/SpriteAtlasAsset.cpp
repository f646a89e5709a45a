// Sprite atlas files: a .json file with "kind": "spriteatlas" next to its image.
//   { "kind": "spriteatlas", "texture": "icons.png", "pixelsPerUnit": 100,
//     "sprites": [ { "name": "start", "rect": [0, 0, 32, 16],
//                    "pivot": [0.5, 0.5], "border": [0, 0, 0, 0] } ] }
// "texture" is relative to the atlas file's folder (in a bundle: to its entry's
// folder) and may not leave it. The texture and the sprites are handed to the
// asset store, which keeps them alive while the atlas holds them.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "Engine/Assets/AssetBundle.h"
#include "Engine/Assets/AssetLoaders.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/JsonNesting.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The bytes of `relative` beside the atlas at `atlasPath` (a file, or a bundle
// entry "<bundle file>/<entry>"); false when there is no such file.
bool ReadBeside(const std::string& atlasPath, const std::string& relative, std::string& fullPath,
                std::vector<uint8_t>& bytes) {
    // Bundles are tried before the disk. Once a bundle's path matches, its answer is final, with
    // no second try on disk.
    for (AssetBundle* b : AssetBundle::GetAllLoadedAssetBundles()) {
        if (!b || b->isUnloaded()) continue;
        const std::string prefix = b->path() + "/";
        // rfind with position 0 is a starts-with test. The slash in the prefix keeps "ui.bundle"
        // from matching "ui.bundle2/a.json".
        if (atlasPath.rfind(prefix, 0) != 0) continue;
        std::string entry = fs::path(atlasPath.substr(prefix.size())).parent_path().generic_string();
        // For "ui.bundle/icons/a.json" and "start.png" the entry is "icons/start.png"; an atlas at
        // the bundle's top level uses the name alone.
        entry = entry.empty() ? relative : entry + "/" + relative;
        fullPath = prefix + entry;
        return b->ReadEntry(entry, bytes);
    }
    // Set before the file is opened, so the caller can name the path in its error line when
    // reading fails.
    fullPath = (fs::path(atlasPath).parent_path() / relative).string();
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Judges the text of the path alone, without touching the disk. has_root_name also catches Windows
// forms such as "C:a.png", which is not absolute.
bool SafeRelative(const std::string& p) {
    fs::path path(p);
    if (p.empty() || path.is_absolute() || path.has_root_name()) return false;
    // Compares whole components, so "a..b.png" passes while "sub/../a.png" is refused.
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

// The fallback serves only a missing or null value. A wrong count throws here and a non-number
// throws in get<float>; LoadAtlas catches both.
std::vector<float> Numbers(const nlohmann::json& v, size_t count, std::vector<float> fallback) {
    if (v.is_null()) return fallback;
    if (!v.is_array() || v.size() != count)
        throw std::invalid_argument("expected " + std::to_string(count) + " numbers");
    std::vector<float> out;
    for (const auto& x : v) out.push_back(x.get<float>());
    return out;
}

Object* LoadAtlas(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The nesting check works on the raw bytes, so a file it refuses is not parsed at all.
    const std::string deep =
        JsonNestingError(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!deep.empty()) {
        Log::Error(path + ": /: " + deep);
        return nullptr;
    }
    // The last argument turns parse exceptions off; a syntax error comes back as a discarded value
    // instead.
    nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(path + ": /: malformed sprite atlas file");
        return nullptr;
    }
    const auto texIt = j.find("texture");
    if (texIt == j.end() || !texIt->is_string() || !SafeRelative(texIt->get<std::string>())) {
        Log::Error(path + ": /texture: a file name beside the atlas is required");
        return nullptr;
    }
    std::string texPath;
    std::vector<uint8_t> texBytes;
    if (!ReadBeside(path, texIt->get<std::string>(), texPath, texBytes)) {
        Log::Error(path + ": /texture: cannot read " + texPath);
        return nullptr;
    }
    // The unique_ptr frees the texture on every early return below; it is released to the store
    // only once the whole atlas has been read.
    std::unique_ptr<Object> texObj(AssetLoaders::Load(texPath, texBytes, rttr::type::get<Texture2D>()));
    auto* texture = dynamic_cast<Texture2D*>(texObj.get());
    if (!texture) {
        Log::Error(path + ": /texture: " + texPath + " is not an image");
        return nullptr;
    }
    auto atlas = std::make_unique<SpriteAtlas>();
    // Faults are handled at two levels. A sprite without a name, or one that Sprite::Create
    // refuses, is logged and skipped while the rest still load. A value of the wrong type or
    // length throws and rejects the whole atlas.
    try {
        const float ppu = j.value("pixelsPerUnit", 100.0f);
        const auto list = j.value("sprites", nlohmann::json::array());
        if (!list.is_array()) throw std::invalid_argument("/sprites must be a list");
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& s = list[i];
            const std::string at = "/sprites/" + std::to_string(i);
            // The key is tested with contains first, because operator[] on a const json object
            // must not be given a missing key.
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
                Log::Error(path + ": " + at + ": a sprite needs a name");
                continue;
            }
            // Without "rect" the sprite covers the whole texture.
            auto r =
                Numbers(s.value("rect", nlohmann::json()), 4,
                        {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())});
            auto p = Numbers(s.value("pivot", nlohmann::json()), 2, {0.5f, 0.5f});
            auto b = Numbers(s.value("border", nlohmann::json()), 4, {0, 0, 0, 0});
            Sprite* sprite = Sprite::Create(texture, Rect(r[0], r[1], r[2], r[3]), Vector2(p[0], p[1]), ppu,
                                            Vector4(b[0], b[1], b[2], b[3]));
            if (!sprite) {
                Log::Error(path + ": " + at + ": sprite " + s["name"].get<std::string>() + " is not made");
                continue;
            }
            // Replaces the texture's name that Sprite::Create gave it, so that GetSprite finds the
            // sprite by its name in the file.
            sprite->set_name(s["name"].get<std::string>());
            atlas->Add(sprite);
            Resources::Adopt(sprite);
        }
    } catch (const std::exception& e) {
        Log::Error(path + ": malformed sprite atlas value: " + e.what());
        // Sprites made before the bad value are destroyed one by one; the texture and the atlas go
        // with their unique_ptrs on return.
        for (Sprite* s : atlas->GetSprites()) Object::DestroyImmediate(s);
        return nullptr;
    }
    Resources::Adopt(texObj.release());
    return atlas.release();
}

// The constant exists for its initialiser, which registers the loader during static
// initialisation, without a call from elsewhere.
const bool registeredInSpriteAtlasAsset = [] {
    AssetLoaders::RegisterJsonKind("spriteatlas", rttr::type::get<SpriteAtlas>(), LoadAtlas);
    return true;
}();

}  // namespace
}  // namespace engine
