/*
 * Enters a listener in the audio system when it is enabled and withdraws it when it is disabled or
 * destroyed; current() only forwards to that system.
 */
#include "Engine/Audio/AudioListener.h"

#include <algorithm>

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Reflect/Register.h"

namespace engine {

AudioListener::~AudioListener() { AudioSystem::RemoveListener(this); }

// Shared by all listeners; 1.5 is stored as 1.
void AudioListener::set_volume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

AudioListener* AudioListener::current() { return AudioSystem::currentListener(); }

void AudioListener::OnEngineEnable() {
    AudioSystem::EnsureHooked();
    AudioSystem::AddListener(this);
}

void AudioListener::OnEngineDisable() { AudioSystem::RemoveListener(this); }

}  // namespace engine

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<engine::AudioListener>("AudioListener").Constructible();
}
