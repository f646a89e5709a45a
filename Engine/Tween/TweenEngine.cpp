/*
 * Keeps the running tweens in one static State and advances them from a PlayerLoop hook that Add
 * registers on first use. The calls by target go through ForTarget, which visits live tweens; a
 * killed tween is only flagged and leaves the list at a later Update. Tweens added by a callback
 * during Update wait in `added` and first advance in the following one.
 */
#include "Engine/Tween/TweenEngine.h"

#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Time.h"

namespace engine {

namespace {
struct State {
    std::vector<std::shared_ptr<Tweener>> tweens;
    // Tweens added while Update runs join after it.
    std::vector<std::shared_ptr<Tweener>> added;
    bool updating = false;
    bool hooked = false;
};
State& S() {
    static State s;
    return s;
}
template <typename Fn>
int ForTarget(const Object* target, Fn&& fn) {
    int n = 0;
    // Iterates over copied shared pointers, since a callback run by fn may add tweens or clear the
    // lists. IsActive is tested at each visit, so a tween killed by an earlier callback is neither
    // touched nor counted.
    auto snapshot = S().tweens;
    for (auto& t : S().added) snapshot.push_back(t);
    for (auto& t : snapshot)
        if (t->IsActive() && (target == nullptr || t->target() == target)) {
            fn(*t);
            ++n;
        }
    return n;
}
}  // namespace

void TweenEngine::EnsureHooked() {
    if (S().hooked) return;
    S().hooked = true;
    PlayerLoop::AddHook(LoopStage::AfterUpdate,
                        [] { TweenEngine::Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
}

Tweener& TweenEngine::Add(std::shared_ptr<Tweener> t) {
    EnsureHooked();
    Tweener& ref = *t;
    (S().updating ? S().added : S().tweens).push_back(std::move(t));
    return ref;
}

void TweenEngine::Update(float deltaTime, float unscaledDeltaTime) {
    State& s = S();
    s.updating = true;
    size_t keep = 0;
    for (size_t i = 0; i < s.tweens.size(); ++i) {
        // Hold a reference: callbacks may kill or clear.
        std::shared_ptr<Tweener>& t = s.tweens[i];
        bool alive = t->Advance(t->ignoreTimeScale() ? unscaledDeltaTime : deltaTime);
        if (alive) {
            // Closes the gaps in place: with A and C alive and B finished, C moves to slot 1 and
            // the resize leaves two.
            if (keep != i) s.tweens[keep] = std::move(t);
            ++keep;
        }
    }
    s.tweens.resize(keep);
    s.updating = false;
    for (auto& t : s.added) s.tweens.push_back(std::move(t));
    s.added.clear();
}

int TweenEngine::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    return ForTarget(target, [complete](Tweener& t) { t.Kill(complete); });
}
int TweenEngine::KillAll(bool complete) {
    return ForTarget(nullptr, [complete](Tweener& t) { t.Kill(complete); });
}
int TweenEngine::Complete(const Object* target) {
    if (!target) return 0;
    return ForTarget(target, [](Tweener& t) { t.Complete(); });
}
// A null target matches every tween here, unlike in Kill and Complete, which return 0 for it.
int TweenEngine::Pause(const Object* target) {
    return ForTarget(target, [](Tweener& t) { t.Pause(); });
}
int TweenEngine::Play(const Object* target) {
    return ForTarget(target, [](Tweener& t) { t.Play(); });
}
int TweenEngine::TotalActive() {
    return ForTarget(nullptr, [](Tweener& t) { (void)t; });
}
int TweenEngine::ActiveOf(const Object* target) {
    if (!target) return 0;
    int n = 0;
    // A tween whose target is destroyed stays active until its next Advance, so it is left out
    // here although TotalActive counts it.
    ForTarget(target, [&n](Tweener& t) { n += t.TargetGone() ? 0 : 1; });
    return n;
}
void TweenEngine::Clear() {
    S().tweens.clear();
    S().added.clear();
}

}  // namespace engine
