#pragma once
// Receivers of animation events, implemented by behaviour components of the
// game next to engine::Behaviour.
#include <string>

namespace Tessor {

// Animation-clip events forwarded by AnimaEventDelivery.
class IAnimaEvent {
public:
    virtual ~IAnimaEvent() = default;
    virtual void OnAnimaEvent(const std::string& args) = 0;
};

// String events of the state hook EventSMB.
class IAnimaStateEvent {
public:
    virtual ~IAnimaStateEvent() = default;
    virtual void OnAnimaStateEvent(const std::string& args) = 0;
};

// When ChangeListArgsSMB sets its parameters.
enum class ESMBState : int32_t { Center = 0, Exit = 1 };

}  // namespace Tessor
