#pragma once
// Copies an object's fields into a new object of another class by field name.
#include <rttr/type>

namespace Tessor {

// Copies an object's fields into an object of another class by name.
class RefCloneTool {
public:
    // A new T holding every instance field of the source whose name is a public
    // field of T (values copied as they are; shared pointers stay shared). A
    // source field that T lacks writes "<name> 没找到" to standard output; one
    // that T has with a type the value does not convert to is not copied and
    // logs a warning naming the field and both types.
    template <typename T>
    static T CloneClass(rttr::instance sourceObj) {
        T target{};
        CloneWork(sourceObj.get_derived_type(), rttr::type::get<T>(), sourceObj, rttr::instance(target));
        return target;
    }
    static void CloneWork(const rttr::type& sourceType, const rttr::type& targetType,
                          rttr::instance sourceObj, rttr::instance targetObj);
};

}  // namespace Tessor
