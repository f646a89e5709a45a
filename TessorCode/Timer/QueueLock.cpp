#include "TessorCode/Timer/QueueLock.h"

#include "Engine/Core/CallOut.h"
#include "Engine/Reflect/Register.h"

namespace Tessor {

void QueueLock::Awake() { instance = engine::Ref<QueueLock>(this); }

void QueueLock::Add(const std::string& name, std::function<void()> action) {
    queueDic[name].push_back({std::move(action)});
}

bool QueueLock::Next(const std::string& name) {
    // The action is moved out of its queue before it runs, so it may add,
    // run or clear queues, or destroy this component. An action that runs the
    // queue again is a nested pass, stopped past kMaxCallOutDepth.
    engine::DestroyBarrier barrier;
    engine::CallOutScope pass(depth_, "QueueLock.Next");
    if (!pass) return false;
    auto it = queueDic.find(name);
    if (it == queueDic.end() || it->second.empty()) return false;
    QueueState s = std::move(it->second.front());
    it->second.pop_front();
    if (s.method) engine::CallOut::Invoke("QueueLock.Next", s.method);
    return true;
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::QueueLock>("Tessor.QueueLock").Constructible();
}
