/*
 * Keeps one process-wide table from the id of a Ref<T> type to the functions that handle it.
 */
#include "Engine/Reflect/RefTypes.h"

#include <unordered_map>

namespace engine::reflect {
namespace {
std::unordered_map<rttr::type::type_id, RefTypeInfo>& Table() {
    static std::unordered_map<rttr::type::type_id, RefTypeInfo> table;
    return table;
}
}  // namespace

void RegisterRefTypeInfo(RefTypeInfo info) {
    auto id = info.refType.get_id();
    // emplace keeps the first entry when the same Ref<T> is registered again.
    Table().emplace(id, std::move(info));
}

const RefTypeInfo* FindRefType(const rttr::type& refType) {
    auto& t = Table();
    auto it = t.find(refType.get_id());
    return it == t.end() ? nullptr : &it->second;
}

}  // namespace engine::reflect
