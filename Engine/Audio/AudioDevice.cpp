/*
 * Owns the single audio output and opens it lazily: backend() picks OpenAL or the null backend on
 * first use and keeps that choice until Shutdown. The state also holds a generation number, raised
 * on opening and on closing, so a holder of voices can compare numbers to detect that its output
 * is gone.
 */
#include "Engine/Audio/AudioDevice.h"

#include <cstdlib>
#include <cstring>

#include "Engine/Core/Log.h"

namespace engine {

namespace {

struct DeviceState {
    std::unique_ptr<AudioBackend> backend;
    bool forcedNull = false;
    int generation = 0;
};

// Never destroyed: sources and clips may go away during static destruction.
DeviceState& State() {
    static DeviceState* s = new DeviceState;
    return *s;
}

bool EnvWantsNull() {
    const char* v = std::getenv("TANK_AUDIO");
    return v && std::strcmp(v, "null") == 0;
}

}  // namespace

AudioBackend& AudioDevice::backend() {
    DeviceState& s = State();
    if (s.backend) return *s.backend;
    // From a fresh start, the first open gives 1, Shutdown 2 and the next open 3.
    ++s.generation;
    if (s.forcedNull) {
        Log::Info("Audio: null audio backend in use (headless); no sound is played");
    } else if (EnvWantsNull()) {
        Log::Info("Audio: null audio backend in use (TANK_AUDIO=null); no sound is played");
    } else {
        s.backend = MakeOpenALBackend();
        if (!s.backend)
            Log::Info("Audio: no sound device could be opened; using the null audio backend (no sound)");
    }
    if (!s.backend) s.backend = MakeNullAudioBackend();
    return *s.backend;
}

void AudioDevice::UseNull() {
    DeviceState& s = State();
    s.forcedNull = true;
    // A null backend already in use is kept, so the generation does not move.
    if (s.backend && !s.backend->isNull()) Shutdown();
}

void AudioDevice::Shutdown() {
    DeviceState& s = State();
    if (!s.backend) return;
    s.backend.reset();
    ++s.generation;  // voices and buffers of the closed output are stale
}

void AudioDevice::ClearForcedNull() { State().forcedNull = false; }

int AudioDevice::generation() { return State().generation; }

void AudioDevice::ReleaseClip(AudioClip* clip) {
    DeviceState& s = State();
    // Tests the pointer instead of calling backend(), so destroying a clip never opens a device.
    if (s.backend) s.backend->ReleaseClip(clip);
}

}  // namespace engine
