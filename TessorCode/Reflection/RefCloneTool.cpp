/*
 * Copies values between objects of two classes by pairing fields of equal name, with CloneClass
 * supplying the fresh target.
 */
#include "TessorCode/Reflection/RefCloneTool.h"

#include <iostream>

#include "Engine/Core/Log.h"
#include "Engine/Reflect/Members.h"
#include "Engine/Reflect/TypeNames.h"

namespace Tessor {

void RefCloneTool::CloneWork(const rttr::type& sourceType, const rttr::type& targetType,
                             rttr::instance sourceObj, rttr::instance targetObj) {
    // Fetched once and kept for the whole loop, because `to` points into this list.
    const auto targets = engine::reflect::GetPublicFields(targetType);
    for (const auto& f :
         engine::reflect::GetMembers(sourceType, engine::reflect::MemberFilter::AllFields())) {
        const engine::reflect::MemberInfo* to = nullptr;
        for (const auto& t : targets)
            if (t.name == f.name) {
                to = &t;
                break;
            }
        if (!to) {
            std::cout << f.name << " 没找到" << std::endl;
            continue;
        }
        // A refused store is only logged and the loop goes on, so one field of a different type
        // does not stop the fields after it from being copied.
        if (!engine::reflect::SetMemberValue(*to, targetObj, engine::reflect::GetMemberValue(f, sourceObj)))
            engine::Log::Warning(f.name + " 类型不同，没复制: " + engine::reflect::FullTypeName(f.valueType) +
                                 " → " + engine::reflect::FullTypeName(to->valueType));
    }
}

}  // namespace Tessor
