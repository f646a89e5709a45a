#pragma once
// How to copy the reflected members of one dynamic type, computed once per
// type: typed copiers recorded by the registration builder where there are
// some, variant copies (with reference remapping) for the rest.
#include <rttr/type>

#include <functional>
#include <typeinfo>
#include <vector>

#include "Engine/Reflect/TypeHooks.h"

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace engine::serialize {

// How to copy the reflected members of one type, worked out once.
class CopyPlan {
public:
    // Plan for objects of exactly `t` (cached for the run).
    static const CopyPlan& For(const rttr::type& t);

    // Creates a default instance of the type (null when it has no factory).
    Object* Create() const;
    void Copy(const Object& src, Object& dst, const reflect::ObjectRemap& remap) const;
    // What dynamic_cast<Component*> gives for an object this plan made: worked
    // out once, then a compare of the dynamic type (copies make many).
    Component* AsComponent(Object* made) const;

private:
    // The dynamic type of the objects made so far and whether the object is
    // its component part as it stands (null: not worked out, or not a component).
    mutable const std::type_info* madeType_ = nullptr;
    std::function<Object*()> create_;
    std::vector<std::function<void(const Object&, Object&, const reflect::ObjectRemap&)>> steps_;
    rttr::type type_ = rttr::type::get<void>();
    friend struct CopyPlanBuilder;
};

}  // namespace engine::serialize
