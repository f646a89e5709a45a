// Plugs images into the asset store: .png (and .jpg, .tga, .bmp) files load as
// Texture2D, or as a Sprite covering the whole image (its texture is handed to
// the asset store, which keeps it alive with the sprite).
#include <memory>
#include <string>

#include "Engine/Assets/AssetLoaders.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"
#include "Engine/Serialize/SceneFile.h"

namespace engine {
namespace {

std::unique_ptr<Texture2D> Decode(const std::string& path, const std::vector<uint8_t>& bytes) {
    auto tex = std::make_unique<Texture2D>(0, 0);
    std::string why;
    if (!tex->LoadImage(bytes.data(), bytes.size(), &why, ImageFormatOfPath(path))) {
        Log::Error("Texture2D: cannot decode image '" + path + "': " + why);
        SceneFile::NoteAssetFailureReported();  // no "not found" line after this one
        return nullptr;
    }
    tex->set_name(AssetLoaders::BareName(path));
    return tex;
}

const bool registeredInTextureLoaders = [] {
    const std::vector<std::string> exts{".png", ".jpg", ".jpeg", ".tga", ".bmp"};
    Resources::RegisterLoader(exts, rttr::type::get<Texture2D>(),
                              [](const std::string& path, const std::vector<uint8_t>& bytes) {
                                  return std::unique_ptr<Object>(Decode(path, bytes));
                              });
    Resources::RegisterLoader(
        exts, rttr::type::get<Sprite>(), [](const std::string& path, const std::vector<uint8_t>& bytes) {
            auto tex = Decode(path, bytes);
            if (!tex) return std::unique_ptr<Object>();
            Rect full(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
            std::unique_ptr<Object> sprite(Sprite::Create(tex.get(), full));
            if (!sprite) return std::unique_ptr<Object>();
            sprite->set_name(tex->name());
            Resources::Adopt(tex.release());
            return sprite;
        });
    return true;
}();

}  // namespace
}  // namespace engine
