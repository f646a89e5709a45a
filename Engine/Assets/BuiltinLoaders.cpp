// The asset kinds of the asset store itself: text, data assets, templates and
// bundle manifests; and the resolver through which scene files reach assets.
#include <string>

#include "Engine/Assets/AssetBundleManifest.h"
#include "Engine/Assets/AssetLoaders.h"
#include "Engine/Assets/DataAsset.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Assets/TextAsset.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Serialize/SceneFile.h"

namespace engine {

namespace {

// Drops a UTF-8 byte order mark (EF BB BF) at the start, so that the parsers see the content
// first. The size is tested before the bytes, which keeps input shorter than three bytes from
// being read past its end.
std::string Text(const std::vector<uint8_t>& bytes) {
    size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
}

// Initializing this constant runs the registrations during static initialization. Everything in
// this source file has internal linkage, so no other code refers to it by name; when it is linked
// from a static library, the linker must be made to keep it.
const bool registered = [] {
    // The raw bytes are passed on, not Text(bytes), so a TextAsset receives any byte order mark
    // too. For .json this is the plain loader, tried after the kind-specific ones.
    AssetLoaders::Register({".txt", ".bytes", ".csv", ".json"}, rttr::type::get<TextAsset>(),
                           [](const std::string& path, const std::vector<uint8_t>& bytes) {
                               return std::make_unique<TextAsset>(AssetLoaders::BareName(path), bytes);
                           });
    AssetLoaders::RegisterJsonKind("data", rttr::type::get<DataAsset>(),
                                   [](const std::string& path, const std::vector<uint8_t>& bytes) -> Object* {
                                       std::string error;
                                       auto asset = DataAsset::FromJson(AssetLoaders::BareName(path),
                                                                        Text(bytes), error);
                                       // The reason has to be logged here, because
                                       // AssetLoaders::Load returns nullptr without a message of
                                       // its own when a loader for a matching kind fails.
                                       if (!asset) Log::Error(path + ": " + error);
                                       return asset.release();
                                   });
    AssetLoaders::RegisterJsonKind("bundlemanifest", rttr::type::get<AssetBundleManifest>(),
                                   [](const std::string& path, const std::vector<uint8_t>& bytes) -> Object* {
                                       std::string error;
                                       auto m = AssetBundleManifest::FromJson(Text(bytes), error);
                                       if (!m) Log::Error(path + ": " + error);
                                       return m.release();
                                   });
    AssetLoaders::RegisterJsonKind("template", rttr::type::get<SceneObject>(),
                                   [](const std::string& path, const std::vector<uint8_t>& bytes) -> Object* {
                                       std::string text = Text(bytes);
                                       size_t start = text.find_first_not_of(" \t\r\n");
                                       // Blank text must stop here: substr with npos as its start
                                       // would throw.
                                       if (start == std::string::npos) return nullptr;
                                       return SceneFile::LoadTemplate(text.substr(start), path);
                                   });
    // Resources is called only when a lookup happens, so it need not be ready while statics are
    // still being initialized.
    SceneFile::SetAssetResolver(
        [](const std::string& path, rttr::type wanted) { return Resources::LoadObject(path, wanted); });
    return true;
}();

}  // namespace

}  // namespace engine
