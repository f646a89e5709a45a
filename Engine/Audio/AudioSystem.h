#pragma once
// Once per frame (after Update, before LateUpdate): advances every sounding
// source by the frame's game time and moves the output's listener.
#include <cstddef>
#include <vector>

namespace engine {

class AudioSource;
class AudioListener;

// Advances the sounding sources and the listener once per frame.
class AudioSystem {
public:
    // Installs the frame hook (idempotent; done by the first source or listener).
    static void EnsureHooked();
    static void Tick();

    // Sources that play, wait for a delay or have one-shots sounding.
    static int AddActive(AudioSource* s);
    static void RemoveActive(int index);
    static size_t activeCount() { return active().size(); }

    static void AddListener(AudioListener* l);
    static void RemoveListener(AudioListener* l);
    static AudioListener* currentListener();

private:
    static std::vector<AudioSource*>& active();
    static std::vector<AudioListener*>& listeners();
};

}  // namespace engine
