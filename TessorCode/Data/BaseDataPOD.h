#pragma once
// A plain data record that a component can carry (BaseDataMB); also a component
// of the entity layer, so the world can hold and pool it.
#include <rttr/type>

#include "TessorCode/ECS/UComponent.h"

namespace Tessor {

// A plain data record, also a data component of the entity layer.
class BaseDataPOD : public ECS::UComponent {
    RTTR_ENABLE()
public:
    ~BaseDataPOD() override = default;

    // This record as a T; null when it is not one.
    template <typename T>
    T* To() {
        return dynamic_cast<T*>(this);
    }
};

}  // namespace Tessor
