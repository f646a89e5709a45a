#pragma once
// A sound emitter on a scene object. Its playing state follows the clip's
// length in game time (advanced once per frame after Update), so it gives the
// same answers on the real and the null output: a non-looping source stops
// when its clip has played out, a looping one plays until stopped.
#include <functional>
#include <vector>

#include "Engine/Audio/AudioBackend.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/Behaviour.h"

namespace engine {

// A sound emitter on a scene object.
class AudioSource : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    AudioSource();
    ~AudioSource() override;

    AudioClip* clip() const { return clip_.TryGet(); }
    Ref<AudioClip> clipRef() const { return clip_; }
    // A new clip stops what was playing.
    void set_clip(Ref<AudioClip> c);
    bool loop() const { return params_.loop; }
    void set_loop(bool v);
    float volume() const { return volume_; }
    void set_volume(float v);
    float pitch() const { return params_.pitch; }
    void set_pitch(float v);
    // 0 flat (2D), 1 fully 3D.
    float spatialBlend() const { return params_.spatialBlend; }
    void set_spatialBlend(float v);
    float minDistance() const { return params_.minDistance; }
    void set_minDistance(float v);
    float maxDistance() const { return params_.maxDistance; }
    void set_maxDistance(float v);
    AudioRolloffMode rolloffMode() const { return params_.rolloffMode; }
    void set_rolloffMode(AudioRolloffMode m);
    bool mute() const { return mute_; }
    void set_mute(bool v);
    // Starts the clip when the source is enabled.
    bool playOnAwake() const { return playOnAwake_; }
    void set_playOnAwake(bool v) { playOnAwake_ = v; }

    // Plays the clip from the start (restarting it when playing).
    void Play();
    // Plays after `delay` seconds of game time.
    void Play(float delay);
    void PlayDelayed(float delay) { Play(delay); }
    // Plays `c` once over whatever plays, at volume * volumeScale; Stop ends it.
    void PlayOneShot(AudioClip* c, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();

    // Playing or waiting to start, not paused; or a one-shot still sounding.
    bool isPlaying() const { return (playing_ && !paused_) || !oneShots_.empty(); }
    // Position in the clip in seconds.
    float time() const { return time_; }
    void set_time(float t);

    // Runs each time the source stops playing (stopped, played out, paused,
    // disabled, its last one-shot ended).
    std::function<void()> onStopped;

    // Called once per frame by the audio system with the frame's game time.
    void Advance(float dt);

    void OnEngineEnable() override;
    void OnEngineDisable() override;

private:
    struct OneShot {
        unsigned int voice;
        float remaining;  // seconds of the clip still to sound
        float gainScale;
        int startFrame;
    };
    VoiceParams CurrentParams() const;
    bool EnsureVoice();
    void StartVoice(float offset);
    void PushParams();
    void SetActive(bool active);
    void StopOneShots();
    void NotifyStopped(bool wasPlaying);

    Ref<AudioClip> clip_;
    VoiceParams params_;
    float volume_ = 1.0f;
    bool mute_ = false;
    bool playOnAwake_ = true;

    bool playing_ = false;  // started or waiting for its delay
    bool paused_ = false;
    float delayLeft_ = 0.0f;  // > 0: not sounding yet
    float time_ = 0.0f;
    int startFrame_ = -1;  // the frame's advance is skipped on the frame it starts
    unsigned int voice_ = 0;
    int voiceGeneration_ = 0;
    std::vector<OneShot> oneShots_;
    friend class AudioSystem;
    int activeIndex_ = -1;  // slot in the audio system's list of sounding sources
};

}  // namespace engine
