/*
 * Runs the parts of an effect as one: waking collects the active particle systems, animators and
 * renderers from the object down, estimates the length of a play and applies the sorting layer.
 * AllPlay resets the clock, which CheckPaySus2 advances until it reaches playMaxTime; CheckPaySus1
 * waits for the particles to stop instead. Both finish in Advance, which raises completion first,
 * then progress, then the afterComplete hook. Switching the object itself off during a play also
 * completes it.
 */
#include "TessorCode/Effect/EffectPlayMB.h"

#include <algorithm>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

namespace Tessor {

namespace {
// On `root` or below it with every object on the way active (by the objects'
// own flags: while the root wakes, its children do not count as active in the
// hierarchy yet).
bool ActiveBelow(const engine::Component* c, const engine::Transform* root) {
    // Running out of parents before meeting `root` means the component lies elsewhere, which gives
    // false. The flag is tested before the match, so an inactive `root` fails too.
    for (const engine::Transform* t = c->transform(); t; t = t->parent()) {
        if (!t->gameObject()->activeSelf()) return false;
        if (t == root) return true;
    }
    return false;
}
template <typename T>
void Gather(engine::SceneObject* root, std::vector<engine::Ref<T>>& out) {
    out.clear();
    for (T* c : root->GetComponentsInChildren<T>(true))
        if (ActiveBelow(c, root->transform())) out.emplace_back(c);
}
}  // namespace

void EffectPlayMB::Awake() {
    // The lists must be filled before the two calls below, which read them. They are a snapshot: a
    // child switched on later is not played or stopped with the rest.
    Gather(gameObject(), systemList);
    Gather(gameObject(), animatorList);
    Gather(gameObject(), mRendererList);
    CalMaxPlayTime();
    if (!layerName.empty()) SetSortingLayer(layerName);
}

void EffectPlayMB::CalMaxPlayTime() {
    for (auto& ref : systemList) {
        engine::ParticleSystem* ps = ref.TryGet();
        if (!ps || !ps->emission().enabled) continue;
        float r = ps->emission().rateOverTimeMultiplier();
        float d = ps->main().startDelayMultiplier();
        float life = ps->main().startLifetimeMultiplier();
        // Without emission over time only the lifetime counts. Delay 0.5, duration 2, lifetime 3
        // and rate 10 give 0.5 + 3 + 1 = 4.5 seconds; with rate 0 and lifetime 1 it is 2.5.
        float l = r <= 0.0f ? life : std::max(ps->main().duration, life);
        playMaxTime = d + l + 1.0f;
    }
    for (auto& ref : animatorList) {
        engine::Animator* a = ref.TryGet();
        if (!a || a->states.empty()) break;  // no controller: stop looking
        // Clips can only lengthen the play: 4.5 becomes 6 with a clip of 6 seconds and stays 4.5
        // with one of 3.
        for (const auto& s : a->states) playMaxTime = std::max(playMaxTime, s.clip.length);
    }
}

void EffectPlayMB::AllPlay() {
    for (auto& p : systemList)
        if (auto* ps = p.TryGet()) ps->Play();
    for (auto& a : animatorList)
        if (auto* an = a.TryGet()) an->set_enabled(true);
    // State is set before the listeners run, so one that calls AllStop has the last word.
    playTime = 0.0f;
    isPlay = true;
    OnPlayStart.Invoke();
}

void EffectPlayMB::AllStop() {
    for (auto& p : systemList)
        if (auto* ps = p.TryGet()) ps->Stop();
    for (auto& a : animatorList)
        if (auto* an = a.TryGet()) an->set_enabled(false);
    playTime = 0.0f;
    // With the flag down, hiding the object later does not complete the play; a stop is reported
    // as a pause only.
    isPlay = false;
    OnPlayPause.Invoke();
}

void EffectPlayMB::IsLoop(bool loop) {
    for (auto& p : systemList)
        if (auto* ps = p.TryGet()) ps->main().loop = loop;
}

void EffectPlayMB::SetSortingLayer(const std::string& name) {
    for (auto& r : mRendererList)
        if (auto* rr = r.TryGet()) rr->set_sortingLayerName(name);
}

void EffectPlayMB::SetLayer(int sortingLayerId) {
    for (auto& r : mRendererList)
        if (auto* rr = r.TryGet()) rr->set_sortingLayerID(sortingLayerId);
}

void EffectPlayMB::ClearListeners() {
    OnPlayComplete.Clear();
    OnPlayStart.Clear();
    OnPlayPause.Clear();
    OnPlayTime.Clear();
}

bool EffectPlayMB::Complete() {
    // Cleared first, so a completion listener that plays again is not cancelled.
    isPlay = false;
    // Taken before the call because a listener may destroy this component; false tells the caller
    // to leave the members alone.
    engine::Ref<EffectPlayMB> self(this);
    OnPlayComplete.Invoke();
    return !self.IsNull();
}

void EffectPlayMB::Ended() {
    if (afterComplete) engine::CallOut::Run("EffectPlayMB.afterComplete", afterComplete);
}

void EffectPlayMB::Advance(bool done) {
    // Saved before completion, whose listener may play again and reset playTime to 0; progress
    // listeners still get the time that was reached.
    const float reported = playTime;
    engine::Ref<EffectPlayMB> self(this);
    if (done && !Complete()) return;
    OnPlayTime.Invoke(reported);
    if (done && self) Ended();
}

void EffectPlayMB::CheckPaySus2() {
    if (!isPlay) return;
    playTime += engine::Time::fixedDeltaTime();
    Advance(playMaxTime <= playTime);
}

void EffectPlayMB::CheckPaySus1() {
    if (!isPlay) return;
    playTime += engine::Time::fixedDeltaTime();
    // With no living particle system in the list this stays true, so the play completes on the
    // first call.
    bool allStopped = true;
    for (auto& p : systemList)
        if (auto* ps = p.TryGet(); ps && !ps->isStopped()) allStopped = false;
    Advance(allStopped);
}

void EffectPlayMB::OnDisable() {
    // Hidden with a parent: only paused. Being destroyed: nothing completes.
    if (!isPlay || gameObject()->activeSelf()) return;
    if (destroyRequested() || gameObject()->destroyRequested()) return;
    engine::Ref<EffectPlayMB> self(this);
    if (Complete() && self) Ended();
}

}  // namespace Tessor

// The component lists are not registered, as Awake gathers them anew.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::EffectPlayMB>("Tessor.EffectPlayMB")
        .Constructible()
        .Field("layerName", &Tessor::EffectPlayMB::layerName)
        .Field("playTime", &Tessor::EffectPlayMB::playTime)
        .Field("playMaxTime", &Tessor::EffectPlayMB::playMaxTime)
        .Field("isPlay", &Tessor::EffectPlayMB::isPlay);
}
