#include "Engine/Audio/AudioSystem.h"

#include <algorithm>

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/DestroyBarrier.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"

namespace engine {

std::vector<AudioSource*>& AudioSystem::active() {
    static auto* v = new std::vector<AudioSource*>;  // outlives every source
    return *v;
}

std::vector<AudioListener*>& AudioSystem::listeners() {
    static auto* v = new std::vector<AudioListener*>;
    return *v;
}

void AudioSystem::EnsureHooked() {
    static const bool hooked = [] {
        PlayerLoop::AddHook(LoopStage::AfterUpdate, &AudioSystem::Tick, 100);
        return true;
    }();
    (void)hooked;
}

int AudioSystem::AddActive(AudioSource* s) {
    active().push_back(s);
    return static_cast<int>(active().size()) - 1;
}

void AudioSystem::RemoveActive(int index) {
    auto& v = active();
    if (index < 0 || static_cast<size_t>(index) >= v.size()) return;
    // The last entry fills the gap: removing 0 from A, B, C leaves C, B, and C's index becomes 0.
    // Removing the last entry writes its own index back, so SetActive sets -1 only after this
    // call.
    v[static_cast<size_t>(index)] = v.back();
    v[static_cast<size_t>(index)]->activeIndex_ = index;
    v.pop_back();
}

void AudioSystem::AddListener(AudioListener* l) {
    auto& v = listeners();
    if (std::find(v.begin(), v.end(), l) == v.end()) v.push_back(l);
}

void AudioSystem::RemoveListener(AudioListener* l) {
    auto& v = listeners();
    v.erase(std::remove(v.begin(), v.end(), l), v.end());
}

// The listener added last wins; removing it brings back the one before.
AudioListener* AudioSystem::currentListener() { return listeners().empty() ? nullptr : listeners().back(); }

void AudioSystem::Tick() {
    if (AudioListener* l = currentListener()) {
        Transform* t = l->transform();
        AudioDevice::backend().SetListener(t->position(), t->forward(), t->up(), AudioListener::volume());
    }
    if (AudioListener::pause()) return;
    float dt = Time::deltaTime();
    // Over a snapshot, backwards: a source that falls silent leaves the list,
    // and its stop listener may destroy, stop or start any source, which moves
    // others between slots. A source that left the list during the pass is not
    // advanced; one started during it counts from the next frame.
    DestroyBarrier barrier;
    const std::vector<AudioSource*> sounding = active();
    for (size_t i = sounding.size(); i-- > 0;) {
        AudioSource* s = sounding[i];
        if (s->activeIndex_ >= 0) s->Advance(dt);
    }
}

}  // namespace engine
