// WAV and OGG bytes decoded into an audio clip.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleOutput(false);
    std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    engine::AudioClip* clip = engine::AudioClip::Decode("fuzz", bytes, error);
    if (clip == nullptr && error.empty()) __builtin_trap();  // a refusal always says why
    if (clip) engine::Object::DestroyImmediate(clip);
    return 0;
}
