#pragma once
// A plain singleton manager.
#include "TessorCode/Core/IMa.h"
#include "TessorCode/Core/Singleton.h"

namespace Tessor {

// A plain singleton manager.
template <typename T>
class Ma : public Singleton<T>, public IMa {
    RTTR_ENABLE(IMa)
public:
    bool isInit = false;

    bool IsInit() const override { return isInit; }
    void Release() override {}
    void Init() override { isInit = true; }

protected:
    Ma() = default;
};

}  // namespace Tessor
