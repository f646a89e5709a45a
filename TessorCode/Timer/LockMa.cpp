#include "TessorCode/Timer/LockMa.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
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
    // Timers created by a callback start with the next frame; a callback that
    // shortens the list ends the pass at its new end, one that destroys this
    // manager ends it at once, and one that throws is logged and the pass goes on.
    const std::shared_ptr<engine::ObjectLife> self = life();
    const size_t n = lockList.size();
    for (size_t i = 0; i < n && i < lockList.size(); ++i) {
        std::shared_ptr<LockState> s = lockList[i];
        if (!s->isLock) continue;
        s->counter += dt;
        if (s->counter >= s->time) {
            s->counter -= s->time;
            if (!s->onTimeComplete) continue;
            // A copy runs, so a callback may replace its own timer's callback.
            const std::function<void(LockState&)> fn = s->onTimeComplete;
            try {
                fn(*s);
            } catch (const std::exception& e) {
                engine::PlayerLoop::ReportException(e);
            } catch (...) {
                engine::Log::Error("unknown exception in a callback");
            }
            if (!self->object) return;
        }
    }
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::LockMa>("Tessor.LockMa").Constructible();
}
