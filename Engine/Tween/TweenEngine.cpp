#include "Engine/Tween/TweenEngine.h"

#include <algorithm>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Time.h"

namespace engine {

namespace {
struct State {
    // Keeps its length while a pass walks it: tweens added meanwhile wait in
    // `added`, dead ones are taken out when the outermost pass ends.
    std::vector<std::shared_ptr<Tweener>> tweens;
    // Tweens added while Update runs join after it.
    std::vector<std::shared_ptr<Tweener>> added;
    int passes = 0;  // Update passes on the stack
    CallOutDepth depth;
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
    (S().passes > 0 ? S().added : S().tweens).push_back(std::move(t));
    return ref;
}

void TweenEngine::Update(float deltaTime, float unscaledDeltaTime) {
    State& s = S();
    DestroyBarrier barrier;  // before the pass: it writes to the list when it ends
    // A callback may advance the tweens again; a tween being advanced is left
    // to its own pass, and a chain of such passes is stopped past the depth.
    CallOutScope pass(s.depth, "TweenEngine.Update");
    if (!pass) return;
    ++s.passes;
    for (size_t i = 0; i < s.tweens.size(); ++i) {
        std::shared_ptr<Tweener> t = s.tweens[i];  // a callback may clear the list
        if (!t->IsActive()) continue;
        const float dt = t->ignoreTimeScale() ? unscaledDeltaTime : deltaTime;
        auto advance = [&t, dt] { t->Advance(dt); };
        // A getter or setter that threw: logged once, and the tween is dropped
        // rather than failing again every frame.
        if (!CallOut::Invoke("TweenEngine.Update", advance)) t->Drop();
    }
    if (--s.passes > 0) return;
    std::erase_if(s.tweens, [](const std::shared_ptr<Tweener>& t) { return !t->IsActive(); });
    for (auto& t : s.added)
        if (t->IsActive()) s.tweens.push_back(std::move(t));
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
    ForTarget(target, [&n](Tweener& t) { n += t.TargetGone() ? 0 : 1; });
    return n;
}
void TweenEngine::Clear() {
    State& s = S();
    if (s.passes > 0) {
        // From a callback: the running passes still walk the list; they skip
        // dropped tweens and the outermost one takes them out.
        for (auto& t : s.tweens) t->Drop();
        s.added.clear();
        return;
    }
    s.tweens.clear();
    s.added.clear();
}

}  // namespace engine
