/*
 * Makes state hooks from JSON by type name. Registered factories sit in one map; ReadHook asks
 * Create for an empty hook of the named type, then fills in its members through reflection. The
 * registration at the end ties ReadHook to StateHook, so a list of hooks in a file is read through
 * it.
 */
#include "Engine/Animation/StateHook.h"

#include <map>

#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/ValueConvert.h"

namespace engine {
namespace {

// Built on first use, so types may be registered during static initialization, whatever order the
// source files run in.
std::map<std::string, StateHook (*)()>& Types() {
    static std::map<std::string, StateHook (*)()> types;
    return types;
}

using serialize::Json;

// { "type": "<registered name>", <designer values> }
bool ReadHook(const Json& json, rttr::variant& value, serialize::ValueContext* ctx, const std::string& path) {
    // The context is optional: without one, failure shows only in the return value.
    auto fail = [&](const std::string& m) {
        if (ctx) ctx->Problem(path, m, false);
        return false;
    };
    if (!json.is_object() || !json.contains("type") || !json["type"].is_string())
        return fail("a state hook needs \"type\" naming its class");
    const std::string type = json["type"].get<std::string>();
    StateHook hook = StateHookTypes::Create(type);
    if (!hook) return fail("unknown state hook type '" + type + "'");
    // Wraps the hook object itself, not a copy, so the members read below land in the hook that is
    // handed over.
    rttr::instance inst(*hook.get());
    serialize::ReadMembers(
        json, inst, ctx, path, [](const std::string& n) { return n == "type"; }, true);
    value = std::move(hook);
    return true;
}

}  // namespace

// Registering a name again replaces its earlier factory.
void StateHookTypes::Add(const std::string& name, StateHook (*make)()) { Types()[name] = make; }

StateHook StateHookTypes::Create(const std::string& name) {
    auto& types = Types();
    // An exact name wins at once, even if it also ends other names.
    if (auto it = types.find(name); it != types.end()) return it->second();
    StateHook (*found)() = nullptr;
    for (auto& [full, make] : types) {
        // "Door" matches "Game.Door" but not "Game.TrapDoor", as a dot must come just before the
        // short name. The size test keeps that index in range.
        if (full.size() > name.size() && full.compare(full.size() - name.size(), name.size(), name) == 0 &&
            full[full.size() - name.size() - 1] == '.') {
            // ReadHook reports this the same way as an unknown type.
            if (found) return {};  // ambiguous short name
            found = make;
        }
    }
    return found ? found() : StateHook();
}

}  // namespace engine

RTTR_REGISTRATION {
    using namespace engine;
    engine::reflect::RttrClass<StateMachineBehaviour>("StateMachineBehaviour");
    reflect::Class<StateHook>("StateHook").Constructible();
    serialize::RegisterValueReader(rttr::type::get<StateHook>(), &ReadHook);
}
