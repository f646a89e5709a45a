#pragma once
// A named throttle: the first IsLock(name) passes and locks the name for a
// fixed time (0.5 s unless set), measured in physics-step time.
#include <map>
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Object.h"

namespace Tessor {

// A named throttle that locks a name for a time after it passes.
class TimeoutMa : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    struct TimeOutInfo {
        double counter = 0.5;  // lock duration, seconds
        double time = 0.0;     // seconds since the name last passed
    };

    std::map<std::string, TimeOutInfo> lockDic;

    // The instance; made on first use (object "TimeoutMa", kept across scene loads).
    static TimeoutMa* I();

    bool IsLock(const std::string& name);
    void SetLockInfo(const std::string& name, TimeOutInfo info);

    void FixedUpdate() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<TimeoutMa> instance;
};

}  // namespace Tessor
