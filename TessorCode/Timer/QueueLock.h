#pragma once
// Named first-in first-out queues of actions, run one at a time on request.
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/CallOut.h"
#include "Engine/Core/Object.h"

namespace Tessor {

// Named queues of actions run one at a time.
class QueueLock : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    struct QueueState {
        std::function<void()> method;
    };

    std::map<std::string, std::deque<QueueState>> queueDic;

    // The QueueLock that woke last (null before any woke or after it went).
    static QueueLock* I() { return instance.TryGet(); }

    void Add(const std::string& name, std::function<void()> action);
    // Runs the oldest action of `name`; nothing happens when the queue is
    // missing or empty. Returns whether an action ran.
    bool Next(const std::string& name);

    void Awake() override;

private:
    static inline engine::Ref<QueueLock> instance;
    engine::CallOutDepth depth_;
};

}  // namespace Tessor
