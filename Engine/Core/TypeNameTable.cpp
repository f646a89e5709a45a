#include "Engine/Core/TypeNameTable.h"

#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace engine::reflect {
namespace {

struct TypeNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Registered names both ways. Reached through a function: registrations run
// from other libraries' static initialisers, in any order.
struct RegisteredNames {
    std::shared_mutex mutex;
    std::unordered_map<rttr::type::type_id, std::string> byType;
    std::unordered_map<std::string, rttr::type, TypeNameHash, std::equal_to<>> byName;
};

RegisteredNames& Registered() {
    static RegisteredNames table;
    return table;
}

}  // namespace

bool SetTypeName(const rttr::type& t, std::string_view name) {
    if (!t.is_valid() || name.empty()) return false;
    RegisteredNames& names = Registered();
    std::unique_lock lock(names.mutex);
    auto taken = names.byName.find(name);
    if (taken != names.byName.end()) {
        if (taken->second == t) return true;
        // Two registrations of one name: a fault of the program, said at once
        // (this runs in static initialisers, before any log is set up).
        std::fprintf(stderr,
                     "reflection: the type name '%.*s' is already registered for %s; %s keeps its C++ name\n",
                     static_cast<int>(name.size()), name.data(), taken->second.get_name().to_string().c_str(),
                     t.get_name().to_string().c_str());
        return false;
    }
    auto [it, added] = names.byType.try_emplace(t.get_id(), name);
    if (!added) {
        names.byName.erase(it->second);
        it->second = std::string(name);
    }
    names.byName.emplace(std::string(name), t);
    return true;
}

std::string TypeName(const rttr::type& t) {
    RegisteredNames& names = Registered();
    {
        std::shared_lock lock(names.mutex);
        auto it = names.byType.find(t.get_id());
        if (it != names.byType.end()) return it->second;
    }
    return std::string(t.get_name());
}

rttr::type TypeByName(std::string_view name) {
    RegisteredNames& names = Registered();
    std::shared_lock lock(names.mutex);
    auto it = names.byName.find(name);
    if (it != names.byName.end()) return it->second;
    // RTTR's name of a type that has a registered name is not one of its names.
    rttr::type t = rttr::type::get_by_name(rttr::string_view(name.data(), name.size()));
    if (t.is_valid() && names.byType.count(t.get_id())) return rttr::type::get_by_name("");
    return t;
}

}  // namespace engine::reflect
