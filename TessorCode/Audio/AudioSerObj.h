#pragma once
// The audio configuration asset: a data asset of type "Tessor.AudioSerObj"
// stored among the resources as "AudioConfig" (or "Tessor/AudioConfig"):
//   {"kind": "data", "type": "Tessor.AudioSerObj",
//    "values": {"configs": [{"fileName": "3", "volume": 0.5, "clip": {"asset": "Audio/3"}}]}}
#include <string>
#include <vector>

#include "Engine/Assets/DataAsset.h"
#include "TessorCode/Audio/AudioConfig.h"

namespace Tessor {

// The audio configuration asset: the list of per-sound settings.
class AudioSerObj {
    RTTR_ENABLE()
public:
    std::vector<AudioConfig> configs;

    // Loaded once and kept: "AudioConfig", else "Tessor/AudioConfig" from the
    // resources folder. nullptr when both give nothing (tried again next time).
    static AudioSerObj* I();

    // The record of the data asset at `path` in the resources folder, or nullptr.
    static AudioSerObj* Load(const std::string& path);

private:
    static inline engine::Ref<engine::DataAsset> instance;
};

}  // namespace Tessor
