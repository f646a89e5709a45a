#pragma once
// Per-sound settings: one entry of the audio configuration asset, keyed by
// the bare sound name.
#include <string>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/Object.h"

namespace Tessor {

// The settings of one sound, keyed by its bare name.
class AudioConfig {
    RTTR_ENABLE()
public:
    // The sound itself; its name stands in for an empty fileName.
    engine::Ref<engine::AudioClip> clip;
    // Key of the entry: the bare sound name (no folder, no extension).
    std::string fileName;
    // Free text; copied, not used for playback.
    std::string type;
    float volume = 1.0f;
    bool isLoop = false;
    // Minimum interval in seconds between two accepted plays; 0 or less: no limit.
    float ignoreTime = 0.0f;
    // Delay before the sound starts; replaces the caller's delay.
    float delay = 0.0f;
    // Sound names separated by ':'; while one of them plays, this one is not started.
    std::string mutexAudioNoPlay;
    // Sound names separated by ':'; starting this sound stops them.
    std::string mutexAudioPlay;
};

}  // namespace Tessor
