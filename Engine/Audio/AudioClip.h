#pragma once
// A decoded sound: interleaved 16-bit PCM samples, fully in memory (no
// streaming). Made by the asset store from .wav and .ogg files, or in code.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace engine {

// A decoded sound held in memory as 16-bit samples.
class AudioClip : public Object {
    RTTR_ENABLE(Object)
public:
    AudioClip() = default;
    // `pcm` holds `samples * channels` interleaved values.
    AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> pcm);
    ~AudioClip() override;

    // Length in seconds.
    float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames per channel.
    int samples() const { return samples_; }
    const std::vector<int16_t>& data() const { return pcm_; }

    // Makes a clip from a mono float buffer (values in -1..1), for sounds built in code.
    static AudioClip* Create(const std::string& name, int frequency, const std::vector<float>& mono);

    // Decodes a .wav or .ogg file's bytes. nullptr and `error` set when the bytes
    // are not a readable sound, or hold more than a clip may: longer than
    // kMaxSeconds, sampled faster than kMaxFrequency, or more samples than
    // kMaxSamplesPerByte for each byte of the file (no codec packs more).
    static AudioClip* Decode(const std::string& name, const std::vector<uint8_t>& bytes, std::string& error);

    static constexpr int kMaxSeconds = 600;
    static constexpr int kMaxFrequency = 192000;
    static constexpr int64_t kMaxSamplesPerByte = 512;
    // The most sample frames a file of `fileBytes` may decode to.
    static int64_t MaxFrames(int frequency, int channels, size_t fileBytes);

private:
    int channels_ = 0;
    int frequency_ = 0;
    int samples_ = 0;
    std::vector<int16_t> pcm_;
};

}  // namespace engine
