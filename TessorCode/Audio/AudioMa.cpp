/*
 * Plays sounds on a pool of audio sources that grows when no channel is free. A play picks a
 * channel with GetAudioData, and PlayOn then applies the sound's settings entry, the AudioAdvanced
 * checks and the 3D options before it starts the source or hands it to DelayedPlay. A channel is
 * free when it is not reserved, has no start pending and its source is not playing; whatever frees
 * one must report it through ChannelFreed, or the scan may pass over it. Settings may be added
 * before Init, which rebuilds clips and channels but leaves audioConfigDic alone.
 */
#include "TessorCode/Audio/AudioMa.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Core/Prefs.h"
#include "Engine/Core/Routine.h"
#include "TessorCode/Audio/AudioAdvanced.h"
#include "TessorCode/Coroutine/CoroutineTool.h"
#include "TessorCode/Debug/VxDebug.h"
#include "TessorCode/Resources/ResourcesMa.h"

namespace Tessor {

namespace {

constexpr const char* kAudioKey = "TessorAudio";
constexpr const char* kMusicKey = "TessorMusic";

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Frees a channel held for a delayed start when the routine ends (also when
// the routine is dropped with its host).
struct PendingStart {
    // Shared with the channel's AudioData, so it stays valid when the pool vector reallocates or
    // Init clears it.
    std::shared_ptr<bool> flag;
    size_t index;
    PendingStart(std::shared_ptr<bool> f, size_t i) : flag(std::move(f)), index(i) {}
    // Moving empties the source's flag, so only the final holder frees the channel, and does so
    // once.
    PendingStart(PendingStart&&) = default;
    ~PendingStart() {
        if (!flag) return;  // moved into the routine
        *flag = false;
        AudioMa::ChannelFreed(index);
    }
};

// The delayed start: waits in game time, then plays if the source still
// exists and the sound switch is on at that moment.
engine::Routine DelayedPlay(engine::Ref<engine::AudioSource> source, float delay, PendingStart hold) {
    (void)hold;
    if (delay > 0.0f) {
        co_await engine::WaitSeconds{delay};
    } else {
        // PlayOn sends a start without delay here only when the sound switch was off; the switch
        // is looked at again one frame later.
        co_await engine::NextFrame{};
    }
    // Play runs before hold is destroyed, so the channel is already playing when its reservation
    // ends and no other request can take it in between.
    if (engine::AudioSource* as = source.TryGet(); as && AudioMa::isAudio) as->Play();
}

}  // namespace

void AudioMa::AddAudioConfig(AudioSerObj* a) {
    if (!a) return;
    for (AudioConfig& entry : a->configs) {
        if (entry.fileName.empty() && entry.clip) entry.fileName = entry.clip->name();
        // Copied field by field: a field added to AudioConfig must be added here too, while the
        // overload for a single entry copies everything.
        AudioConfig c;
        c.fileName = entry.fileName;
        c.clip = entry.clip;
        c.delay = entry.delay;
        c.type = entry.type;
        c.isLoop = entry.isLoop;
        c.volume = entry.volume;
        c.mutexAudioPlay = entry.mutexAudioPlay;
        c.mutexAudioNoPlay = entry.mutexAudioNoPlay;
        c.ignoreTime = entry.ignoreTime;
        // A later entry with the same name replaces the earlier one. std::move is only a cast, so
        // c.fileName is still intact when it serves as the key.
        audioConfigDic[c.fileName] = std::move(c);
    }
}

void AudioMa::AddAudioConfig(const std::string& path) { AddAudioConfig(AudioSerObj::Load(path)); }

void AudioMa::AddAudioConfig(const AudioConfig& a) { audioConfigDic[a.fileName] = a; }

// The pointer leads into the map and stays valid while other entries are added, since
// unordered_map does not move its elements.
AudioConfig* AudioMa::GetAudioConfig(const std::string& fileName) {
    auto it = audioConfigDic.find(fileName);
    return it == audioConfigDic.end() ? nullptr : &it->second;
}

std::string AudioMa::BareName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder and is ignored: "Audio.v2/3" gives "3", and
    // "Audio/a.b.wav" gives "a.b".
    size_t end = dot == std::string::npos || dot < start ? path.size() : dot;
    return path.substr(start, end - start);
}

void AudioMa::Init(const std::vector<std::string>& pathList) {
    isAudio = IsAudio();
    isMusic = IsMusic();

    mClipDic.clear();
    mAudioDataList.clear();
    // The hint is an index into the pool, so it has to restart with it.
    mFreeHint = 0;
    if (engine::SceneObject* parent = mAudioParent.TryGet()) engine::Object::DestroyImmediate(parent);
    mAudioParent.Reset();

    for (const std::string& path : pathList) AddAudio(path);

    engine::SceneObject* parent = engine::SceneObject::Create("AudioParent");
    // The channels are created as children of this object, so they survive scene changes with it.
    engine::SceneObject::DontDestroyOnLoad(parent);
    mAudioParent = parent;

    configDic.clear();
    configDic[EAudioType::SFX] = {EAudioType::SFX, mSFX, 1.0f};
    configDic[EAudioType::Theme] = {EAudioType::Theme, mTheme, 1.0f};
    configDic[EAudioType::TK] = {EAudioType::TK, mTK, 1.0f};
    configDic[EAudioType::BGM] = {EAudioType::BGM, mBGM, 1.0f};

    // With the default count this makes room for 31 channels. The max keeps a negative count from
    // turning into a huge size_t.
    mAudioDataList.reserve(static_cast<size_t>(std::max(0, mCacheCount)) + 16);
    for (int i = 0; i < mCacheCount; ++i) CreateAudioData();
}

void AudioMa::AddAudio(const std::string& path) {
    std::string name = BareName(path);
    // The first clip under a name wins: after "Audio/3", a path "UI/3" also gives "3" and is
    // refused before anything is loaded.
    if (mClipDic.count(name)) {
        engine::Log::Error("AudioMa: a clip named '" + name + "' is cached already; '" + path +
                           "' is not added");
        return;
    }
    engine::AudioClip* clip = ResourcesMa::Load<engine::AudioClip>(path);
    if (clip) mClipDic.emplace(name, engine::Ref<engine::AudioClip>(clip));
}

// Only ever lowers the hint. With the hint at 7, channel 3 stopping sets it to 3, and channel 5
// stopping afterwards leaves it there.
void AudioMa::ChannelFreed(size_t index) { mFreeHint = std::min(mFreeHint, index); }

AudioData& AudioMa::CreateAudioData() {
    engine::SceneObject* parent = mAudioParent.TryGet();
    engine::SceneObject* obj = engine::SceneObject::Create("audio" + std::to_string(mAudioDataList.size()),
                                                           parent ? parent->transform() : nullptr);
    AudioData data;
    engine::AudioSource* as = obj->AddComponent<engine::AudioSource>();
    size_t index = mAudioDataList.size();
    // Captures the index, not a reference to the channel, because the vector may move its elements
    // when it grows. For the same reason the returned reference holds only until the next channel
    // is created.
    as->onStopped = [index] { ChannelFreed(index); };
    data.AS = as;
    mAudioDataList.push_back(std::move(data));
    return mAudioDataList.back();
}

AudioData& AudioMa::GetAudioData() {
    for (size_t i = std::min(mFreeHint, mAudioDataList.size()); i < mAudioDataList.size(); ++i) {
        AudioData& d = mAudioDataList[i];
        if (d.loop || *d.startPending) continue;
        engine::AudioSource* as = d.AS.TryGet();
        if (as && !as->isPlaying()) {
            // The hint stays on this channel rather than the next: the caller may yet give up
            // without starting it, and it must then be found again.
            mFreeHint = i;
            return d;
        }
    }
    // No channel is free, so the hint moves to the one about to be added: with 15 busy channels it
    // becomes 15, the new channel's index.
    mFreeHint = mAudioDataList.size();
    return CreateAudioData();
}

EAudioType AudioMa::TypeOfName(const std::string& name) {
    // The comparison is case-sensitive: with the default prefixes "SFX_hit" is SFX, but "sfx_hit"
    // is Common.
    if (StartsWith(name, mSFX)) return EAudioType::SFX;
    if (StartsWith(name, mBGM)) return EAudioType::BGM;
    if (StartsWith(name, mTK)) return EAudioType::TK;
    return EAudioType::Common;
}

void AudioMa::PlayAudio(const std::string& path, bool isLoop, float delay) {
    AudioData& data = GetAudioData();
    data.loop = isLoop;
    // The bare name selects the settings entry and the kind, while loading uses the whole path:
    // "Audio/3" is loaded as such and set up by entry "3".
    std::string name = BareName(path);
    engine::AudioClip* clip = nullptr;
    if (auto it = mClipDic.find(path); it != mClipDic.end()) clip = it->second.TryGet();
    if (!clip) clip = ResourcesMa::Load<engine::AudioClip>(path);
    if (!clip) {
        VxDebug::LogError("没找到该音效: " + path);
        return;
    }
    PlayOn(data, clip, name, isLoop, delay);
}

void AudioMa::Play(engine::AudioClip* ac, bool isLoop, float delay) {
    if (!ac) return;
    // Leaves data.loop false, so even a looping clip holds its channel only while it plays.
    PlayOn(GetAudioData(), ac, ac->name(), isLoop, delay);
}

void AudioMa::PlayOn(AudioData& data, engine::AudioClip* clip, const std::string& name, bool isLoop,
                     float delay) {
    engine::AudioSource* as = data.AS.TryGet();
    if (!as) return;
    data.audioType = TypeOfName(name);

    if (AudioConfig* config = GetAudioConfig(name)) {
        // The entry overrides the caller: a play asked for with delay 0 still waits half a second
        // when the entry says 0.5.
        delay = config->delay;
        as->set_loop(config->isLoop);
        as->set_volume(config->volume);
        if (AudioAdvanced::IsIgnoreAudio(*config, ignoreTime)) return;
        AudioAdvanced::IsMuteAudio(*config, mAudioDataList);
        if (AudioAdvanced::IsNoMuteAudio(*config, mAudioDataList)) return;
    } else {
        // The source keeps the values of the sound it played before, so both are set again here.
        as->set_volume(1.0f);
        as->set_loop(isLoop);
    }

    as->set_clip(clip);

    // Options for a single play take precedence over the global is3DAudio flag.
    if (tempConfig) {
        as->set_spatialBlend(tempConfig->is3D ? 1.0f : 0.0f);
        as->set_maxDistance(tempConfig->maxDistance);
        as->set_minDistance(tempConfig->minDistance);
        as->transform()->set_position(tempConfig->pos);
    } else if (is3DAudio) {
        as->set_spatialBlend(1.0f);
    }
    tempConfig.reset();

    if (delay <= 0.0f && isAudio) {
        as->Play();
    } else {
        *data.startPending = true;
        // data is an element of the pool, so the pointer difference is its index. The pending flag
        // is set before the routine starts, so a routine that ends early still leaves it cleared.
        const size_t index = static_cast<size_t>(&data - mAudioDataList.data());
        CoroutineTool::I()->StartRoutine(DelayedPlay(data.AS, delay, PendingStart{data.startPending, index}));
    }
}

void AudioMa::StopAudio(EAudioType type) {
    if (type == EAudioType::All) {
        StopAudio();
        return;
    }
    for (AudioData& d : mAudioDataList) {
        engine::AudioSource* as = d.AS.TryGet();
        // Stops only the first playing channel of this kind, in pool order; others of the same
        // kind go on.
        if (as && as->isPlaying() && d.audioType == type) {
            as->Stop();
            return;
        }
    }
}

void AudioMa::StopAudio(const std::string& clipName) {
    size_t slash = clipName.find_last_of('/');
    // Only the folder is cut off, since the rest is compared with the clip's own name: "Audio/3"
    // stops the first channel playing clip "3".
    std::string name = slash == std::string::npos ? clipName : clipName.substr(slash + 1);
    for (AudioData& d : mAudioDataList) {
        engine::AudioSource* as = d.AS.TryGet();
        if (as && as->isPlaying() && as->clip() && as->clip()->name() == name) {
            as->Stop();
            return;
        }
    }
}

void AudioMa::StopAudio() {
    for (AudioData& d : mAudioDataList)
        if (engine::AudioSource* as = d.AS.TryGet()) as->Stop();
}

void AudioMa::RecoverAudio() {
    for (AudioData& d : mAudioDataList)
        if (engine::AudioSource* as = d.AS.TryGet()) as->Play();
}

bool AudioMa::IsAudio() { return engine::Prefs::GetInt(kAudioKey, 1) > 0; }

void AudioMa::set_IsAudio(bool value) {
    // Does not stop what is already playing: PlayOn and DelayedPlay read the flag only when a
    // sound is about to start. The stored value is what the next Init reads.
    isAudio = value;
    engine::Prefs::SetInt(kAudioKey, value ? 1 : 0);
}

bool AudioMa::IsMusic() { return engine::Prefs::GetInt(kMusicKey, 1) > 0; }

void AudioMa::set_IsMusic(bool value) {
    isMusic = value;
    engine::Prefs::SetInt(kMusicKey, value ? 1 : 0);
}

}  // namespace Tessor
