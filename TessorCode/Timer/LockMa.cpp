#include "TessorCode/Timer/LockMa.h"

#include <algorithm>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

namespace Tessor {

std::shared_ptr<LockMa::LockState> LockMa::CreateLock(float time,
                                                      std::function<void(LockState&)> onComplete) {
    auto s = std::make_shared<LockState>();
    s->time = time;
    s->onTimeComplete = std::move(onComplete);
    lockList.push_back(s);
    return s;
}

void LockMa::Update() {
    const float dt = engine::Time::deltaTime();
    // The pass walks the timers there were when it began: one created by a
    // callback starts with the next frame, one taken out of the list (or the
    // list cleared) is not run any more, the others run once; one that
    // destroys this manager ends the pass, and one that throws is logged and
    // the pass goes on. A callback that advances the timers again is a nested
    // pass, stopped past kMaxCallOutDepth.
    engine::DestroyBarrier barrier;
    engine::CallOutScope pass(depth_, "LockMa.Update");
    if (!pass) return;
    const std::shared_ptr<engine::ObjectLife> self = life();
    const std::vector<std::shared_ptr<LockState>> snapshot = lockList;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        const std::shared_ptr<LockState>& s = snapshot[i];
        if (!s->isLock) continue;
        const bool listed = (i < lockList.size() && lockList[i] == s) ||
                            std::find(lockList.begin(), lockList.end(), s) != lockList.end();
        if (!listed) continue;
        s->counter += dt;
        if (s->counter >= s->time) {
            s->counter -= s->time;
            if (!s->onTimeComplete) continue;
            // A copy runs, so a callback may replace its own timer's callback.
            engine::CallOut::Run("LockMa.onTimeComplete", s->onTimeComplete, *s);
            if (!self->object) return;
        }
    }
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::LockMa>("Tessor.LockMa").Constructible();
}
