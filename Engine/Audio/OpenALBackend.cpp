// The real output on OpenAL Soft: one OpenAL source per voice, one buffer per
// clip (uploaded on first play, no streaming). Engine space is left-handed and
// OpenAL's is right-handed, so z is mirrored on the way out.
#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif
// The per-source distance model's switch (AL_EXT_source_distance_model), for
// OpenAL implementations without the extension header (the browser's).
#ifndef AL_SOURCE_DISTANCE_MODEL
#define AL_SOURCE_DISTANCE_MODEL 0x200
#endif

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "Engine/Audio/AudioBackend.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/QuietAudioLibraries.h"

namespace engine {
namespace {

// Voice numbers are OpenAL source names, and voiceClip_ holds the live ones, so calls with an
// unknown voice are ignored. Voices playing the same clip share one buffer. OpenAL refuses to
// delete a buffer still attached to a source, which is why teardown and ReleaseClip detach first.
// Open must succeed before anything else is called, since the al calls need a current context.
class OpenALBackend final : public AudioBackend {
public:
    bool Open() {
        // Has to come before the device is opened, because OpenAL Soft reads its log level when it
        // first initialises.
        QuietAudioLibraries();
        device_ = alcOpenDevice(nullptr);
        if (!device_) return false;
        context_ = alcCreateContext(device_, nullptr);
        if (!context_ || !alcMakeContextCurrent(context_)) {
            if (context_) alcDestroyContext(context_);
            alcCloseDevice(device_);
            // Both pointers are cleared so the destructor does not release them a second time.
            context_ = nullptr;
            device_ = nullptr;
            return false;
        }
        const ALCchar* n = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        name_ = n ? n : "OpenAL";
        perSourceModel_ = alIsExtensionPresent("AL_EXT_source_distance_model");
        if (perSourceModel_) alEnable(AL_SOURCE_DISTANCE_MODEL);
        // The model for every source when the per-source extension is absent; rolloffMode then
        // makes no difference.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        return true;
    }

    // Order matters: detach buffers, delete sources, delete buffers, and only then drop the
    // context and close the device that owns it.
    ~OpenALBackend() override {
        for (auto& [voice, clip] : voiceClip_) {
            (void)clip;
            alSourceStop(voice);
            alSourcei(voice, AL_BUFFER, 0);
        }
        for (auto& [voice, clip] : voiceClip_) {
            (void)clip;
            ALuint v = voice;
            alDeleteSources(1, &v);
        }
        for (auto& [clip, buffer] : buffers_) {
            (void)clip;
            ALuint b = buffer;
            alDeleteBuffers(1, &b);
        }
        alcMakeContextCurrent(nullptr);
        if (context_) alcDestroyContext(context_);
        if (device_) alcCloseDevice(device_);
    }

    bool isNull() const override { return false; }
    std::string name() const override { return name_; }

    unsigned int CreateVoice() override {
        ALuint v = 0;
        // Clears an error left by an earlier call, which would otherwise be taken for a failure of
        // alGenSources.
        alGetError();
        alGenSources(1, &v);
        if (alGetError() != AL_NO_ERROR) return 0;
        voiceClip_[v] = nullptr;
        return v;
    }

    void DestroyVoice(unsigned int voice) override {
        auto it = voiceClip_.find(voice);
        if (it == voiceClip_.end()) return;
        ALuint v = voice;
        alSourceStop(v);
        alSourcei(v, AL_BUFFER, 0);
        alDeleteSources(1, &v);
        voiceClip_.erase(it);
    }

    // Restarts the voice if it was already sounding. When the clip yields no buffer the voice is
    // left as it was, without an error to the caller.
    void Start(unsigned int voice, AudioClip* clip, float offsetSeconds, const VoiceParams& params) override {
        auto it = voiceClip_.find(voice);
        if (it == voiceClip_.end() || !clip) return;
        ALuint buffer = BufferFor(clip);
        if (!buffer) return;
        // OpenAL rejects a new buffer on a playing or paused source.
        alSourceStop(voice);
        alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
        it->second = clip;
        // Applied before playing so the first samples already have the right gain and position.
        Update(voice, params);
        alSourcef(voice, AL_SEC_OFFSET, std::max(0.0f, offsetSeconds));
        alSourcePlay(voice);
    }

    void Stop(unsigned int voice) override {
        if (voiceClip_.count(voice)) alSourceStop(voice);
    }
    void Pause(unsigned int voice) override {
        if (voiceClip_.count(voice)) alSourcePause(voice);
    }
    void Resume(unsigned int voice) override {
        if (!voiceClip_.count(voice)) return;
        ALint state = 0;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        // Playing a source that is not paused would start it from the beginning, so a voice that
        // has already ended stays silent.
        if (state == AL_PAUSED) alSourcePlay(voice);
    }

    // Sends the whole parameter set each time, as a voice may switch between flat and 3D while
    // sounding. In 3D the blend serves as rolloff factor: under the inverse model with minDistance
    // 1, a source 3 units away has gain 1/(1+2) = 1/3 at blend 1 and 1/(1+0.5*2) = 1/2 at blend
    // 0.5.
    void Update(unsigned int voice, const VoiceParams& p) override {
        if (!voiceClip_.count(voice)) return;
        alSourcef(voice, AL_GAIN, std::max(0.0f, p.gain));
        // OpenAL needs a pitch above zero, so 0 is sent as 0.01.
        alSourcef(voice, AL_PITCH, std::clamp(p.pitch, 0.01f, 3.0f));
        alSourcei(voice, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        float blend = std::clamp(p.spatialBlend, 0.0f, 1.0f);
        if (blend <= 0.0f) {
            // Flat: at the listener, no attenuation.
            alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(voice, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(voice, AL_ROLLOFF_FACTOR, 0.0f);
        } else {
            alSourcei(voice, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(voice, AL_POSITION, p.position.x, p.position.y, -p.position.z);
            alSourcef(voice, AL_REFERENCE_DISTANCE, std::max(0.0f, p.minDistance));
            // Never below the reference distance: a minimum of 10 with a maximum of 5 sends 10.
            alSourcef(voice, AL_MAX_DISTANCE, std::max(p.minDistance, p.maxDistance));
            // A partial blend softens the distance attenuation.
            alSourcef(voice, AL_ROLLOFF_FACTOR, blend);
            if (perSourceModel_)
                alSourcei(voice, AL_DISTANCE_MODEL,
                          p.rolloffMode == AudioRolloffMode::Linear ? AL_LINEAR_DISTANCE_CLAMPED
                                                                    : AL_INVERSE_DISTANCE_CLAMPED);
        }
    }

    void SetListener(const Vector3& pos, const Vector3& fwd, const Vector3& up, float volume) override {
        alListener3f(AL_POSITION, pos.x, pos.y, -pos.z);
        // Forward, then up, both with z mirrored like the positions: engine forward (0, 0, 1)
        // becomes (0, 0, -1).
        ALfloat orientation[6] = {fwd.x, fwd.y, -fwd.z, up.x, up.y, -up.z};
        alListenerfv(AL_ORIENTATION, orientation);
        alListenerf(AL_GAIN, std::max(0.0f, volume));
    }

    // Forgets a clip that is going away. The maps are keyed by address, so a stale entry could
    // hand its buffer to a later clip allocated at the same place. Voices that used it stay alive
    // and can be started with another clip.
    void ReleaseClip(AudioClip* clip) override {
        auto b = buffers_.find(clip);
        if (b == buffers_.end()) return;
        for (auto& [voice, c] : voiceClip_) {
            if (c != clip) continue;
            alSourceStop(voice);
            alSourcei(voice, AL_BUFFER, 0);
            c = nullptr;
        }
        ALuint buffer = b->second;
        if (buffer != 0) alDeleteBuffers(1, &buffer);
        buffers_.erase(b);
    }

private:
    // Returns the clip's buffer, uploading it on first use, or 0 when there is nothing to play.
    // Mono and stereo samples are uploaded straight from the clip; only the mixdown needs a copy.
    ALuint BufferFor(AudioClip* clip) {
        auto it = buffers_.find(clip);
        if (it != buffers_.end()) return it->second;
        const std::vector<int16_t>& pcm = clip->data();
        if (pcm.empty()) return 0;
        std::vector<int16_t> mixed;
        const std::vector<int16_t>* upload = &pcm;
        ALenum format = AL_FORMAT_MONO16;
        // OpenAL places only mono buffers in space; a stereo clip keeps its own two channels.
        if (clip->channels() == 2) {
            format = AL_FORMAT_STEREO16;
        } else if (clip->channels() > 2) {
            // More than two channels: mixed down to mono.
            int ch = clip->channels();
            mixed.resize(static_cast<size_t>(clip->samples()));
            for (size_t f = 0; f < mixed.size(); ++f) {
                int sum = 0;
                // Samples are interleaved: with 4 channels, frame 2 occupies indices 8 to 11.
                // Samples 100, 200, 300 and 400 average to 250; summing in int avoids 16-bit
                // overflow.
                for (int c = 0; c < ch; ++c) sum += pcm[f * static_cast<size_t>(ch) + static_cast<size_t>(c)];
                mixed[f] = static_cast<int16_t>(sum / ch);
            }
            upload = &mixed;
        }
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        alBufferData(buffer, format, upload->data(), static_cast<ALsizei>(upload->size() * sizeof(int16_t)),
                     clip->frequency());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            buffer = 0;  // remembered: a clip the device refuses is not uploaded again at every play
        }
        buffers_[clip] = buffer;
        return buffer;
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::string name_;
    bool perSourceModel_ = false;
    // Live voices and the clip attached to each; null before the first start and after its clip
    // was released.
    std::unordered_map<unsigned int, AudioClip*> voiceClip_;
    // Uploaded clips; a value of 0 marks one whose upload failed.
    std::unordered_map<AudioClip*, unsigned int> buffers_;
};

}  // namespace

// Returns null when no device or context can be opened, leaving the caller to choose another
// output.
std::unique_ptr<AudioBackend> MakeOpenALBackend() {
    auto b = std::make_unique<OpenALBackend>();
    if (!b->Open()) return nullptr;
    return b;
}

}  // namespace engine
