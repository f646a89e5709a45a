/*
 * Copies values between objects of two classes that need only share field names: each source
 * field, public or not, looks for a public namesake in the target.
 */
#include "TessorCode/Reflection/RefCloneTool.h"

#include <iostream>

#include "Engine/Reflect/Members.h"

namespace Tessor {

void RefCloneTool::CloneWork(const rttr::type& sourceType, const rttr::type& targetType,
                             rttr::instance sourceObj, rttr::instance targetObj) {
    const auto targets = engine::reflect::GetPublicFields(targetType);
    for (const auto& f :
         engine::reflect::GetMembers(sourceType, engine::reflect::MemberFilter::AllFields())) {
        const engine::reflect::MemberInfo* to = nullptr;
        for (const auto& t : targets)
            if (t.name == f.name) {
                to = &t;
                break;
            }
        // A field without a namesake is reported and skipped, so the fields after it are still
        // copied.
        if (!to) {
            std::cout << f.name << " 没找到" << std::endl;
            continue;
        }
        engine::reflect::SetMemberValue(*to, targetObj, engine::reflect::GetMemberValue(f, sourceObj));
    }
}

}  // namespace Tessor
