#pragma once
// A behaviour component that carries one data record (set in the scene or by code).
#include <memory>

#include "Engine/Core/Behaviour.h"
#include "TessorCode/Data/BaseDataPOD.h"

namespace Tessor {

// A behaviour that carries one data record.
class BaseDataMB : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    std::shared_ptr<BaseDataPOD> data;

    // `data` as a T; null when there is none or it is not a T.
    template <typename T>
    T* GetData() const {
        return dynamic_cast<T*>(data.get());
    }
};

}  // namespace Tessor
