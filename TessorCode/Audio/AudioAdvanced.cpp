/*
 * Each check weighs a sound's AudioConfig against state the caller owns: the last-play table or
 * the channel pool. The rate limit reads and updates the table. The two mutex checks split their
 * name list and compare it with the channels' clip names, one stopping the matches and the other
 * only reporting them.
 */
#include "TessorCode/Audio/AudioAdvanced.h"

#include "Engine/Core/Time.h"

namespace Tessor {

std::vector<std::string> AudioAdvanced::SplitNames(const std::string& names) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find(':', start);
        if (end == std::string::npos) end = names.size();
        if (end > start) out.push_back(names.substr(start, end - start));
        // Steps past the ':'; after the last part start is size + 1, which ends the loop. In
        // "a::b" the empty part at index 2 is dropped.
        start = end + 1;
    }
    return out;
}

bool AudioAdvanced::IsIgnoreAudio(const AudioConfig& config,
                                  std::unordered_map<std::string, double>& lastPlay) {
    const double now = engine::Time::timeAsDouble();
    if (config.ignoreTime > 0.0f) {
        auto it = lastPlay.find(config.fileName);
        // The interval is a Single like the setting it is measured against; the
        // clocks themselves are exact enough that no drift enters the difference.
        if (it != lastPlay.end() && static_cast<float>(now - it->second) <= config.ignoreTime) return true;
    }
    // A refused request never gets here, so it does not extend the interval: with ignoreTime 1, a
    // play at 5.0 refuses 5.8 but lets 6.2 through.
    lastPlay[config.fileName] = now;
    return false;
}

bool AudioAdvanced::IsMuteAudio(const AudioConfig& config, std::vector<AudioData>& channels) {
    if (config.mutexAudioPlay.empty()) return false;
    std::vector<std::string> names = SplitNames(config.mutexAudioPlay);
    for (AudioData& d : channels) {
        engine::AudioSource* as = d.AS.TryGet();
        engine::AudioClip* clip = as ? as->clip() : nullptr;
        if (!clip) continue;
        for (const std::string& n : names) {
            if (clip->name() == n) {
                as->Stop();
                break;
            }
        }
    }
    return true;
}

bool AudioAdvanced::IsNoMuteAudio(const AudioConfig& config, std::vector<AudioData>& channels) {
    if (config.mutexAudioNoPlay.empty()) return false;
    std::vector<std::string> names = SplitNames(config.mutexAudioNoPlay);
    for (AudioData& d : channels) {
        engine::AudioSource* as = d.AS.TryGet();
        engine::AudioClip* clip = as ? as->clip() : nullptr;
        // A stopped channel can still hold its clip, so the name alone does not block.
        if (!clip || !as->isPlaying()) continue;
        for (const std::string& n : names)
            if (clip->name() == n) return true;
    }
    return false;
}

}  // namespace Tessor
