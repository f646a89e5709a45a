#pragma once
// The manager interface: the framework root and the entity layer initialise
// managers through it and poll their readiness.

#include <rttr/type>

namespace Tessor {

// The manager interface: initialisation and readiness.
class IMa {
    RTTR_ENABLE()
public:
    virtual ~IMa() = default;
    // The manager has finished initialising.
    virtual bool IsInit() const = 0;
    virtual void Release() = 0;
    virtual void Init() = 0;
};

}  // namespace Tessor
