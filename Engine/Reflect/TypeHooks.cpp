/*
 * Stores the per-type hooks that registration fills in, and numbers members.
 */
#include "Engine/Reflect/TypeHooks.h"

#include <atomic>
#include <unordered_map>

#include "Engine/Reflect/Register.h"

namespace engine::reflect {
namespace {
std::unordered_map<rttr::type::type_id, TypeHooks>& HooksTable() {
    // Built on first use, so registration running during static initialisation in other source
    // files finds it ready.
    static std::unordered_map<rttr::type::type_id, TypeHooks> table;
    return table;
}
}  // namespace

TypeHooks& HooksFor(const rttr::type& t) { return HooksTable()[t.get_id()]; }

// Unlike HooksFor, this adds no empty entry.
const TypeHooks* FindHooks(const rttr::type& t) {
    auto& table = HooksTable();
    auto it = table.find(t.get_id());
    return it == table.end() ? nullptr : &it->second;
}

int NextMemberOrder() {
    static std::atomic<int> next{0};
    return next++;
}

}  // namespace engine::reflect
