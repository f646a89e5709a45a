#pragma once
// Sounds and music for the whole system on a pool of engine audio sources.
// A sound is asked for by key (a resource path such as "Audio/3") or by clip;
// per-sound settings come from AudioConfig entries. All state is static.
//
//   AudioMa::AddAudioConfig(AudioSerObj::I());
//   AudioMa::Init();
//   AudioMa::PlayAudio("Audio/4", false, 0);
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/SceneObject.h"
#include "TessorCode/Audio/AudioConfig.h"
#include "TessorCode/Audio/AudioData.h"
#include "TessorCode/Audio/AudioSerObj.h"
#include "TessorCode/Audio/EAudioType.h"

namespace Tessor {

// The audio manager: sounds and music by key or clip on a pool of engine audio sources.
class AudioMa {
public:
    // Clips loaded in advance, by bare name.
    static inline std::unordered_map<std::string, engine::Ref<engine::AudioClip>> mClipDic;
    // The channel pool, in creation order.
    static inline std::vector<AudioData> mAudioDataList;
    static inline engine::Ref<engine::SceneObject> mAudioParent;
    // Table of kinds (filled by Init; playback does not read it).
    static inline std::map<EAudioType, AudioTypeConfig> configDic;
    // Per-sound settings by fileName.
    static inline std::unordered_map<std::string, AudioConfig> audioConfigDic;
    static inline int mCacheCount = 15;
    // Game time of the last accepted play of each rate-limited sound.
    static inline std::unordered_map<std::string, double> ignoreTime;
    static inline std::string mSFX = "SFX";
    static inline std::string mBGM = "BGM";
    static inline std::string mTK = "TK";
    static inline std::string mTheme = "Theme";
    // Sound switch: when false nothing is started.
    static inline bool isAudio = false;
    // Music switch: stored and reported only.
    static inline bool isMusic = false;
    // When true every play makes its channel fully 3D.
    static inline bool is3DAudio = false;
    // Pending 3D options for the next play (cleared by every play).
    static inline std::optional<AudioOptionTemp> tempConfig;

    static void AddAudioConfig(AudioSerObj* a);
    static void AddAudioConfig(const std::string& path);
    static void AddAudioConfig(const AudioConfig& a);
    // nullptr when no entry has that name.
    static AudioConfig* GetAudioConfig(const std::string& fileName);

    // Starts or restarts the manager: switches, clip cache, channel pool.
    static void Init(const std::vector<std::string>& pathList = {});
    // Loads a clip and caches it under the bare name of `path`.
    static void AddAudio(const std::string& path);

    static void PlayAudio(const std::string& path, bool isLoop, float delay);
    static void Play(engine::AudioClip* ac, bool isLoop, float delay);

    static void StopAudio(EAudioType type);
    static void StopAudio(const std::string& clipName);
    static void StopAudio(const char* clipName) { StopAudio(std::string(clipName)); }
    static void StopAudio();
    static void RecoverAudio();

    // Stored switches "TessorAudio" and "TessorMusic" (integers, default 1).
    static bool IsAudio();
    static void set_IsAudio(bool value);
    static bool IsMusic();
    static void set_IsMusic(bool value);

    // The kind a sound name gives (SFX, BGM, TK by prefix, else Common).
    static EAudioType TypeOfName(const std::string& name);
    // "Audio/3.wav" → "3".
    static std::string BareName(const std::string& path);

    // A channel stopped or its delayed start ended: it may be free again.
    static void ChannelFreed(size_t index);

private:
    // Every channel before this index is busy (playing or reserved): the scan
    // for a free channel starts here. A channel that stops lowers it.
    static inline size_t mFreeHint = 0;
    static AudioData& CreateAudioData();
    static AudioData& GetAudioData();
    static void PlayOn(AudioData& data, engine::AudioClip* clip, const std::string& name, bool isLoop,
                       float delay);
};

}  // namespace Tessor
