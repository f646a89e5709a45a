#pragma once
// Runs one command line against the components of a scene object by reflection:
//   name                 print a field/property or call a method of that name
//   a.b.c                walk a member chain and print/call its last member
//   a.b = value          assign a field or property (value converted to its type)
//   Name(arg, ...)       call a public method of a behaviour with literal arguments
//   @Object:command      (no object given) any of the above on the scene object Object
// Results go to the engine's log; conversion errors and errors of the members
// reached are raised to the caller.
#include <rttr/type>

#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Reflect/Members.h"

namespace engine {
class SceneObject;
class Component;
}  // namespace engine

namespace Tessor {

// Member-lookup flags (what bindSet holds).
enum class BindingFlags : int {
    Instance = 4,
    Static = 8,
    Public = 16,
    NonPublic = 32,
    IgnoreCase = 1,
};
inline int operator|(BindingFlags a, BindingFlags b) { return static_cast<int>(a) | static_cast<int>(b); }
inline int operator|(int a, BindingFlags b) { return a | static_cast<int>(b); }

// A member found by a lookup: a method, a field or a property.
struct FoundMember {
    enum class Kind { Method, Field, Property };
    Kind kind = Kind::Field;
    std::optional<rttr::method> method;
    std::optional<engine::reflect::MemberInfo> member;
    std::string name;

    bool IsMethod() const { return kind == Kind::Method; }
};

// The command runner: one command line against a scene object's components, by reflection.
class MinCSRef {
public:
    static inline bool isIgnoreCase = false;
    static inline int bindSet =
        BindingFlags::Instance | BindingFlags::Static | BindingFlags::Public | BindingFlags::NonPublic;
    static inline engine::Ref<engine::SceneObject> selectGO;
    // Longest command line run; a longer one is refused with one error line.
    static constexpr size_t MaxCommandLength = 4096;

    // Without an object, "@Name:command" runs `command` with the scene object
    // Name (or path) given; other commands name their object in their first
    // segment.
    static void RunCode(engine::SceneObject* go, const std::string& code);
    static void SetIgnore();

    // Looks `name` up on the class of `item`: a public method (with `args`: the one
    // taking exactly those types; without: the first of that name), then a field,
    // then a property by bindSet.
    static std::optional<FoundMember> SearchInfo(const rttr::variant& item, const std::string& name,
                                                 const std::optional<std::vector<rttr::type>>& args);
    // Walks names[1..] from the last object of `stack`, pushing each field or
    // property value it passes through.
    static std::optional<FoundMember> LinkedSearch(std::vector<rttr::variant>& stack,
                                                   const std::vector<std::string>& names,
                                                   std::optional<FoundMember> m,
                                                   std::vector<FoundMember>* via = nullptr);
    static std::optional<FoundMember> RunFirst(const std::vector<engine::Component*>& components,
                                               const std::string& name,
                                               const std::optional<std::vector<rttr::type>>& types,
                                               std::vector<rttr::variant> values);
    static void PrintInfo(const FoundMember& m, rttr::variant& target, std::vector<rttr::variant> values);
    // False when nothing was set: a method (logged), or no value to set.
    static bool SetMemberInfo(const FoundMember& m, rttr::variant& target, const rttr::variant& value);
    static rttr::variant ConvertValue(const std::string& typeName, const std::string& text);
    static bool AnalysisMethod(const std::string& code);
    static std::vector<rttr::type> ConvertArgs(const std::vector<std::string>& args,
                                               std::vector<rttr::variant>& values);

private:
    static void RunOnNamedObject(const std::string& code);
    static void RunAssignment(const std::vector<engine::Component*>& components, const std::string& code);
    static void RunPath(const std::vector<engine::Component*>& components,
                        const std::vector<std::string>& segs);
};

}  // namespace Tessor
