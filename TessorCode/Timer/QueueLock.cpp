/*
 * Keeps actions in order under a name and runs the oldest one per Next call. A drained queue stays
 * in the map and is reused by the next Add.
 */
#include "TessorCode/Timer/QueueLock.h"

#include "Engine/Reflect/Register.h"

namespace Tessor {

void QueueLock::Awake() { instance = engine::Ref<QueueLock>(this); }

void QueueLock::Add(const std::string& name, std::function<void()> action) {
    queueDic[name].push_back({std::move(action)});
}

bool QueueLock::Next(const std::string& name) {
    auto it = queueDic.find(name);
    if (it == queueDic.end() || it->second.empty()) return false;
    // Taken out of the queue before it runs, so the action may itself call Add or Next for the
    // same name.
    QueueState s = std::move(it->second.front());
    it->second.pop_front();
    if (s.method) s.method();
    return true;
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::QueueLock>("Tessor.QueueLock").Constructible();
}
