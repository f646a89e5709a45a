#pragma once
// A component singleton manager: initialised (IsInit) from the moment it wakes,
// also when it was refused as a duplicate.
#include <rttr/type>
#include <vector>

#include "TessorCode/Core/IMa.h"
#include "TessorCode/Core/SingletonMono.h"

namespace Tessor {

// A component singleton manager, initialised from the moment it wakes.
template <typename T>
class MaMono : public SingletonMono<T>, public IMa {
    RTTR_ENABLE(SingletonMono<T>, IMa)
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

// The singleton bases are templates over the derived type: reflection must not
// list T as a template argument of the base, or registering T would recurse
// into itself (T's base asks for T while T is being made).
namespace rttr::detail {
template <typename T>
struct template_type_trait<Tessor::MaMono<T>> : std::false_type {
    static std::vector<::rttr::type> get_template_arguments() { return {}; }
};
}  // namespace rttr::detail
