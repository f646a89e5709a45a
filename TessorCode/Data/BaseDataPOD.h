#pragma once
// A plain data record that a component can carry (BaseDataMB).
#include <rttr/type>

namespace Tessor {

class BaseDataPOD {
    RTTR_ENABLE()
public:
    virtual ~BaseDataPOD() = default;

    // This record as a T; null when it is not one.
    template <typename T>
    T* To() {
        return dynamic_cast<T*>(this);
    }
};

}  // namespace Tessor
