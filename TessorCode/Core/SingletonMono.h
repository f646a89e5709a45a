#pragma once
// A component singleton: the component registers itself as I() when its scene
// object wakes. I() never creates anything; it is null until a T has woken and
// after it was destroyed.
//
//   class GameInit : public Tessor::SingletonMono<GameInit> { RTTR_ENABLE(Tessor::SingletonMono<GameInit>)
//   ... };
//
// A derived class that has its own Awake calls the base's first.
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "TessorCode/Core/BaseMono.h"
#include "TessorCode/Core/TypeName.h"
#include "TessorCode/Debug/VxDebug.h"

namespace Tessor {

// A component singleton: the component that wakes becomes the instance.
template <typename T>
class SingletonMono : public BaseMono {
    RTTR_ENABLE(BaseMono)
public:
    static T* I() { return instance.TryGet(); }
    static void set_I(T* value) { instance = engine::Ref<T>(value); }

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override {
        BaseMono::OnDestroy();
        instance.Reset();
    }

protected:
    // A second T logs "<T> 出现多个单例" and stays unregistered (but alive).
    void RegisterInstance() {
        if (!instance.IsEmpty()) {
            VxDebug::LogError(ShortTypeName<T>() + " 出现多个单例");
            return;
        }
        instance = engine::Ref<T>(static_cast<T*>(this));
    }

private:
    static inline engine::Ref<T> instance;
};

}  // namespace Tessor

// The singleton bases are templates over the derived type: reflection must not
// list T as a template argument of the base, or registering T would recurse
// into itself (T's base asks for T while T is being made).
namespace rttr::detail {
template <typename T>
struct template_type_trait<Tessor::SingletonMono<T>> : std::false_type {
    static std::vector<::rttr::type> get_template_arguments() { return {}; }
};
}  // namespace rttr::detail
