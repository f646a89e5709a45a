// JSON assets as loaded from Resources: materials, data assets, templates and the
// other kinds, chosen by the file's "kind"; and the same text as a bundle manifest.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Assets/AssetBundleManifest.h"
#include "Engine/Assets/AssetLoaders.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleOutput(false);
    const std::vector<uint8_t> bytes(data, data + size);
    if (engine::Object* asset =
            engine::AssetLoaders::Load("Fuzz/asset.json", bytes, rttr::type::get<engine::Object>()))
        engine::AssetLoaders::DestroyAsset(asset);
    std::string error;
    auto manifest = engine::AssetBundleManifest::FromJson(std::string(bytes.begin(), bytes.end()), error);
    if (!manifest && error.empty()) __builtin_trap();  // a refusal always says why
    engine::SceneRegistry::Clear();
    return 0;
}
