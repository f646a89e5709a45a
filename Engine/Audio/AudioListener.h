#pragma once
// The ears of the scene (as a rule on the main camera): the output hears the
// world from the last enabled listener's position and facing.
#include "Engine/Core/Behaviour.h"

namespace engine {

// The ears of the scene.
class AudioListener : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    AudioListener() = default;
    ~AudioListener() override;

    // Master volume of the output (0..1).
    static float volume() { return volume_; }
    static void set_volume(float v);
    // Pauses the advance of every source (and the output) while true.
    static bool pause() { return pause_; }
    static void set_pause(bool p) { pause_ = p; }

    // The listener in use, or nullptr.
    static AudioListener* current();

    void OnEngineEnable() override;
    void OnEngineDisable() override;

private:
    static inline float volume_ = 1.0f;
    static inline bool pause_ = false;
};

}  // namespace engine
