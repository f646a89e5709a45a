#pragma once
// What the audio sources ask of an output: voices that play clips with gain,
// pitch, looping and a place in the world, and a listener. The OpenAL backend
// plays them; the null backend only accepts the calls.
#include <memory>
#include <string>

#include "Engine/Math/Vector3.h"

namespace engine {

class AudioClip;

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

// Everything a voice needs besides its clip. Positions are in engine world
// space (left-handed, y up).
struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    float spatialBlend = 0.0f;  // 0 flat, 1 fully 3D
    Vector3 position;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
};

// The interface of an audio output: voices and a listener.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool isNull() const = 0;
    virtual std::string name() const = 0;

    // 0 when no voice could be made.
    virtual unsigned int CreateVoice() = 0;
    virtual void DestroyVoice(unsigned int voice) = 0;
    // Starts `clip` from `offsetSeconds`.
    virtual void Start(unsigned int voice, AudioClip* clip, float offsetSeconds,
                       const VoiceParams& params) = 0;
    virtual void Stop(unsigned int voice) = 0;
    virtual void Pause(unsigned int voice) = 0;
    virtual void Resume(unsigned int voice) = 0;
    virtual void Update(unsigned int voice, const VoiceParams& params) = 0;

    virtual void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up,
                             float volume) = 0;
    // The clip is going away: drop its buffer.
    virtual void ReleaseClip(AudioClip* clip) = 0;
};

std::unique_ptr<AudioBackend> MakeNullAudioBackend();
// nullptr when no output device opens.
std::unique_ptr<AudioBackend> MakeOpenALBackend();

}  // namespace engine
