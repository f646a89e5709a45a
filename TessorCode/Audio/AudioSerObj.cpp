/*
 * Finds the audio configuration record inside a data asset and holds on to the asset, so later I()
 * calls ask that asset for the record again.
 */
#include "TessorCode/Audio/AudioSerObj.h"

#include "Engine/Assets/Resources.h"

namespace Tessor {

AudioSerObj* AudioSerObj::Load(const std::string& path) {
    auto* asset = engine::Resources::Load<engine::DataAsset>(path);
    return asset ? asset->As<AudioSerObj>() : nullptr;
}

AudioSerObj* AudioSerObj::I() {
    if (engine::DataAsset* held = instance.TryGet()) return held->As<AudioSerObj>();
    for (const char* path : {"AudioConfig", "Tessor/AudioConfig"}) {
        auto* asset = engine::Resources::Load<engine::DataAsset>(path);
        // An asset without this record type doesn't count, so the next path is still tried.
        if (asset && asset->As<AudioSerObj>()) {
            instance = asset;
            return asset->As<AudioSerObj>();
        }
    }
    return nullptr;
}

}  // namespace Tessor
