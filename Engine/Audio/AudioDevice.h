#pragma once
// The audio output in use. Opened on first use: the OpenAL device, or the null
// backend when no device opens (one information line says so), when the
// environment has TANK_AUDIO=null, or after UseNull() (headless runs).
// The playing state of sources never depends on which one is in use.
#include "Engine/Audio/AudioBackend.h"

namespace engine {

// The audio output in use: OpenAL, or silence where no device opens.
class AudioDevice {
public:
    static AudioBackend& backend();
    static bool isNull() { return backend().isNull(); }
    // Name of the output ("null" for the null backend).
    static std::string deviceName() { return backend().name(); }

    // Uses the null backend from now on (closes a device that was open).
    static void UseNull();
    // Closes the output; the next use opens one again (the null backend stays
    // forced after UseNull until ClearForcedNull).
    static void Shutdown();
    static void ClearForcedNull();

    // Increases each time an output is opened; voices and buffers of older
    // outputs are stale.
    static int generation();

    // Called by AudioClip when it is destroyed.
    static void ReleaseClip(AudioClip* clip);
};

}  // namespace engine
