/*
 * Throttles by name: IsLock answers and restarts the wait when it lets a call through, while
 * FixedUpdate moves the waiting times on.
 */
#include "TessorCode/Timer/TimeoutMa.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

namespace Tessor {

TimeoutMa* TimeoutMa::I() {
    if (instance.IsNull()) {
        engine::SceneObject* go = engine::SceneObject::Create("TimeoutMa");
        instance = engine::Ref<TimeoutMa>(go->AddComponent<TimeoutMa>());
        engine::SceneObject::DontDestroyOnLoad(go);
    }
    return instance.TryGet();
}

void TimeoutMa::OnDestroy() {
    if (instance.TryGet() == this) instance.Reset();
}

bool TimeoutMa::IsLock(const std::string& name) {
    auto it = lockDic.find(name);
    if (it == lockDic.end()) {
        // The new entry starts at time 0, which locks the name for the calls that follow.
        lockDic.emplace(name, TimeOutInfo{});
        return false;
    }
    // With a duration of 0.5 and steps of 0.2, the time runs 0.2, 0.4, 0.6, so the name passes
    // again after the third step.
    if (it->second.time > it->second.counter) {
        it->second.time = 0.0;
        return false;
    }
    return true;
}

// An entry whose time does not exceed its counter starts out locked, even for a name not asked for
// before.
void TimeoutMa::SetLockInfo(const std::string& name, TimeOutInfo info) { lockDic[name] = info; }

void TimeoutMa::FixedUpdate() {
    const double step = engine::Time::fixedDeltaTime();
    for (auto& [name, info] : lockDic)
        if (!(info.time > info.counter)) info.time += step;
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::TimeoutMa>("Tessor.TimeoutMa").Constructible();
}
