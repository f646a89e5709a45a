#pragma once
// A component singleton manager: initialised (IsInit) from the moment it wakes,
// also when it was refused as a duplicate.
#include "TessorCode/Core/IMa.h"
#include "TessorCode/Core/SingletonMono.h"

namespace Tessor {

template <typename T>
class MaMono : public SingletonMono<T>, public IMa {
    RTTR_ENABLE(SingletonMono<T>)
public:
    bool isInit = false;

    bool IsInit() const override { return isInit; }
    void Release() override {}
    void Init() override {}
    void Awake() override {
        SingletonMono<T>::Awake();
        isInit = true;
    }
};

}  // namespace Tessor
