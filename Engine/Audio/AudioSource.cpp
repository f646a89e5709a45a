/*
 * Keeps the playing state of a sound source in game time and mirrors it onto voices of the audio
 * output. Play marks the source as playing and puts it on the audio system's list; Advance then
 * moves the position frame by frame and ends or wraps the clip, never asking the output how far it
 * got. Setters store a value and push it to sounding voices through PushParams. A voice number is
 * only good for the output generation that made it, so it is compared with
 * AudioDevice::generation() before reuse. Paths that can silence the source read isPlaying() first
 * and finish in NotifyStopped, after the state is settled.
 */
#include "Engine/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/CallOut.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

namespace engine {

AudioSource::AudioSource() { AudioSystem::EnsureHooked(); }

// Releases voices directly instead of through Stop, so destruction itself does not run onStopped.
// Leaving the active list here keeps the audio system from holding a dangling pointer.
AudioSource::~AudioSource() {
    StopOneShots();
    SetActive(false);
    if (voice_ && voiceGeneration_ == AudioDevice::generation()) AudioDevice::backend().DestroyVoice(voice_);
}

// Setting the same clip again leaves playback alone. Otherwise Stop runs before the swap, so an
// onStopped listener still sees the old clip.
void AudioSource::set_clip(Ref<AudioClip> c) {
    if (c.TryGet() != clip_.TryGet() && playing_) Stop();
    clip_ = std::move(c);
}

void AudioSource::set_loop(bool v) {
    params_.loop = v;
    PushParams();
}

void AudioSource::set_volume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    PushParams();
}

void AudioSource::set_pitch(float v) {
    params_.pitch = v;
    PushParams();
}

void AudioSource::set_spatialBlend(float v) {
    params_.spatialBlend = std::clamp(v, 0.0f, 1.0f);
    PushParams();
}

void AudioSource::set_minDistance(float v) {
    params_.minDistance = std::max(0.0f, v);
    PushParams();
}

void AudioSource::set_maxDistance(float v) {
    params_.maxDistance = std::max(0.0f, v);
    PushParams();
}

void AudioSource::set_rolloffMode(AudioRolloffMode m) {
    params_.rolloffMode = m;
    PushParams();
}

void AudioSource::set_mute(bool v) {
    mute_ = v;
    PushParams();
}

// Builds what the output needs from the stored settings. Mute only zeroes the gain here, so
// volume_ survives and unmuting restores it. The position is read only for sources with some 3D
// blend.
VoiceParams AudioSource::CurrentParams() const {
    VoiceParams p = params_;
    p.gain = mute_ ? 0.0f : volume_;
    if (p.spatialBlend > 0.0f && gameObject()) p.position = transform()->position();
    return p;
}

bool AudioSource::EnsureVoice() {
    // Fetched before the generation is compared: this call may open an output, which raises the
    // generation.
    AudioBackend& b = AudioDevice::backend();
    if (voice_ == 0 || voiceGeneration_ != AudioDevice::generation()) {
        voice_ = b.CreateVoice();
        voiceGeneration_ = AudioDevice::generation();
    }
    return voice_ != 0;
}

void AudioSource::StartVoice(float offset) {
    AudioClip* c = clip_.TryGet();
    if (c && EnsureVoice()) AudioDevice::backend().Start(voice_, c, offset, CurrentParams());
}

// Does nothing for a silent source, since starting a voice passes fresh parameters anyway. A clip
// still waiting for its delay is skipped for the same reason.
void AudioSource::PushParams() {
    if (!playing_ && oneShots_.empty()) return;
    if (voiceGeneration_ != AudioDevice::generation()) return;
    AudioBackend& b = AudioDevice::backend();
    VoiceParams p = CurrentParams();
    if (voice_ && playing_ && delayLeft_ <= 0.0f) b.Update(voice_, p);
    for (const OneShot& s : oneShots_) {
        VoiceParams q = p;
        // The source's loop flag belongs to the main clip; a one-shot must not repeat.
        q.loop = false;
        // Scales on top of the source's gain: volume 0.5 with a scale of 0.5 sounds at 0.25.
        q.gain *= s.gainScale;
        b.Update(s.voice, q);
    }
}

void AudioSource::SetActive(bool active) {
    if (active && activeIndex_ < 0) {
        activeIndex_ = AudioSystem::AddActive(this);
    } else if (!active && activeIndex_ >= 0) {
        AudioSystem::RemoveActive(activeIndex_);
        // Must follow RemoveActive, which writes an index into the source that fills the freed
        // slot; when this source was last in the list, that is this one.
        activeIndex_ = -1;
    }
}

void AudioSource::Play() { Play(0.0f); }

void AudioSource::Play(float delay) {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource: cannot play a disabled audio source (" + ToString() + ")");
        return;
    }
    AudioClip* c = clip_.TryGet();
    if (!c) return;
    // Silences the old run at once; with a delay the voice would otherwise sound on until the new
    // start.
    if (playing_ && voice_ && voiceGeneration_ == AudioDevice::generation())
        AudioDevice::backend().Stop(voice_);
    playing_ = true;
    paused_ = false;
    time_ = 0.0f;
    startFrame_ = Time::frameCount();
    delayLeft_ = std::max(0.0f, delay);
    if (delayLeft_ <= 0.0f) StartVoice(0.0f);
    SetActive(true);
}

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
    if (!c) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource: cannot play a disabled audio source (" + ToString() + ")");
        return;
    }
    AudioBackend& b = AudioDevice::backend();
    unsigned int v = b.CreateVoice();
    if (v == 0) return;
    // The start frame is noted so that Advance does not charge this frame's time to a sound that
    // has only just begun.
    OneShot shot{v, c->length(), std::max(0.0f, volumeScale), Time::frameCount()};
    VoiceParams p = CurrentParams();
    p.loop = false;
    p.gain *= shot.gainScale;
    b.Start(v, c, 0.0f, p);
    oneShots_.push_back(shot);
    SetActive(true);
}

void AudioSource::StopOneShots() {
    if (oneShots_.empty()) return;
    if (voiceGeneration_ == AudioDevice::generation() || voice_ == 0) {
        AudioBackend& b = AudioDevice::backend();
        for (const OneShot& s : oneShots_) b.DestroyVoice(s.voice);
    }
    oneShots_.clear();
}

// One depth for every source: a listener that plays and stops sources again
// (its own or another's) is one chain.
static CallOutDepth& AudioSourceStoppedDepth() {
    static CallOutDepth depth;
    return depth;
}

// Reports only a change from playing to not playing, so callers pass isPlaying() as it was before
// their change. Pausing the clip under a sounding one-shot reports nothing; the call comes when
// the last one-shot ends.
void AudioSource::NotifyStopped(bool wasPlaying) {
    if (!wasPlaying || isPlaying() || !onStopped) return;
    // The listener may destroy this source, replace or clear itself, throw, or
    // play and stop the source again from inside.
    CallOutScope pass(AudioSourceStoppedDepth(), "AudioSource.onStopped");
    if (!pass) return;
    CallOut::Run("AudioSource.onStopped", onStopped);
}

// State is cleared and the list left before the listener runs, so a Play from inside onStopped
// starts cleanly and is not undone afterwards.
void AudioSource::Stop() {
    bool was = isPlaying();
    if (playing_ && voice_ && voiceGeneration_ == AudioDevice::generation())
        AudioDevice::backend().Stop(voice_);
    playing_ = false;
    paused_ = false;
    delayLeft_ = 0.0f;
    time_ = 0.0f;
    StopOneShots();
    SetActive(false);
    NotifyStopped(was);
}

// Keeps time_ and delayLeft_, which Advance leaves alone while paused. The source stays on the
// active list as long as one-shots need advancing.
void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    bool was = isPlaying();
    paused_ = true;
    if (voice_ && delayLeft_ <= 0.0f && voiceGeneration_ == AudioDevice::generation())
        AudioDevice::backend().Pause(voice_);
    if (oneShots_.empty()) SetActive(false);
    NotifyStopped(was);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (voice_ && delayLeft_ <= 0.0f && voiceGeneration_ == AudioDevice::generation())
        AudioDevice::backend().Resume(voice_);
    SetActive(true);
}

void AudioSource::set_time(float t) {
    AudioClip* c = clip_.TryGet();
    float len = c ? c->length() : 0.0f;
    time_ = std::clamp(t, 0.0f, len);
    // A sounding voice is started again at the new offset; otherwise only the stored position
    // changes.
    if (playing_ && !paused_ && delayLeft_ <= 0.0f) StartVoice(time_);
}

void AudioSource::Advance(float dt) {
    int frame = Time::frameCount();
    bool was = isPlaying();
    // Negative pitch counts as 0 here, so the position never runs backwards.
    float rate = std::max(0.0f, params_.pitch);
    // One-shots sound to their end whatever the main clip does.
    for (size_t i = oneShots_.size(); i-- > 0;) {
        OneShot& s = oneShots_[i];
        if (s.startFrame == frame) continue;
        s.remaining -= dt * rate;
        if (s.remaining <= 0.0f) {
            AudioDevice::backend().DestroyVoice(s.voice);
            oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (playing_ && !paused_ && startFrame_ != frame) {
        float step = dt;
        if (delayLeft_ > 0.0f) {
            delayLeft_ -= dt;
            if (delayLeft_ > 0.0f) {
                step = 0.0f;
            } else {
                // With 0.01 s of delay left and a frame of 0.03 s, delayLeft_ becomes -0.02 and
                // the clip advances by 0.02 s times the rate. The delay itself is not scaled by
                // pitch.
                step = -delayLeft_;  // the part of the frame after the delay ran out
                delayLeft_ = 0.0f;
                time_ = 0.0f;
                StartVoice(0.0f);
            }
        }
        time_ += step * rate;
        AudioClip* c = clip_.TryGet();
        float len = c ? c->length() : 0.0f;
        if (time_ >= len) {
            if (params_.loop && len > 0.0f) {
                // Keeps the overshoot: a 2 s clip at 2.1 s goes on at 0.1 s.
                time_ = std::fmod(time_, len);
            } else {
                Stop();
                // Stop has already notified; falling through would report the same stop twice.
                return;
            }
        }
        // The object may have moved, so a 3D source sends its position every frame.
        if (params_.spatialBlend > 0.0f && delayLeft_ <= 0.0f && voice_) PushParams();
    }
    if ((!playing_ || paused_) && oneShots_.empty()) SetActive(false);
    NotifyStopped(was);
}

// Runs on each enable, not just the first, and since disabling stops the source, the clip begins
// from the start again.
void AudioSource::OnEngineEnable() {
    if (playOnAwake_ && clip_.TryGet()) Play();
}

void AudioSource::OnEngineDisable() { Stop(); }

}  // namespace engine

// Writes go through the setters, so reflected values get the same clamping and side effects as
// calls from code. A time written while no clip is set is clamped to 0.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    rttr::registration::enumeration<engine::AudioRolloffMode>("AudioRolloffMode")(
        rttr::value("Logarithmic", engine::AudioRolloffMode::Logarithmic),
        rttr::value("Linear", engine::AudioRolloffMode::Linear));
    using S = engine::AudioSource;
    Class<S>("AudioSource")
        .Constructible()
        .Property("clip", &S::clipRef, &S::set_clip)
        .Property("loop", &S::loop, &S::set_loop)
        .Property("volume", &S::volume, &S::set_volume)
        .Property("pitch", &S::pitch, &S::set_pitch)
        .Property("spatialBlend", &S::spatialBlend, &S::set_spatialBlend)
        .Property("minDistance", &S::minDistance, &S::set_minDistance)
        .Property("maxDistance", &S::maxDistance, &S::set_maxDistance)
        .Property("rolloffMode", &S::rolloffMode, &S::set_rolloffMode)
        .Property("mute", &S::mute, &S::set_mute)
        .Property("playOnAwake", &S::playOnAwake, &S::set_playOnAwake)
        .Property("time", &S::time, &S::set_time)
        .ReadOnlyProperty("isPlaying", &S::isPlaying);
}
