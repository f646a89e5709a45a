#pragma once
// The per-sound checks of a keyed play: rate limit, silencing and blocking.
#include <string>
#include <unordered_map>
#include <vector>

#include "TessorCode/Audio/AudioConfig.h"
#include "TessorCode/Audio/AudioData.h"

namespace Tessor {

// The per-sound checks of a keyed play: rate limit, silencing and blocking.
class AudioAdvanced {
public:
    // True: refuse (played less than ignoreTime ago). Otherwise records now.
    static bool IsIgnoreAudio(const AudioConfig& config, std::unordered_map<std::string, double>& lastPlay);
    // Stops every channel whose clip is named in mutexAudioPlay; true whenever
    // the entry names any.
    static bool IsMuteAudio(const AudioConfig& config, std::vector<AudioData>& channels);
    // True: refuse (a sound named in mutexAudioNoPlay is playing).
    static bool IsNoMuteAudio(const AudioConfig& config, std::vector<AudioData>& channels);

    // "a:b:c" → {"a", "b", "c"} (empty parts dropped).
    static std::vector<std::string> SplitNames(const std::string& names);
};

}  // namespace Tessor
