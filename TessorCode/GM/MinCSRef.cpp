/*
 * Turns one text command into reflection calls on the components of a scene object. RunCode is the
 * entry: it refuses overlong text, settles which object is meant, rebuilds bindSet, stores the
 * object in selectGO and picks a route by the characters in the text. The routes find members
 * through SearchInfo, and dotted ones also use LinkedSearch, which keeps a stack of the objects
 * passed on the way. PrintInfo and SetMemberInfo then read, call or write the member found. The
 * helpers take bindSet and selectGO from static state, so RunCode sets both before it hands over.
 */
#include "TessorCode/GM/MinCSRef.h"

#include <cxxabi.h>
#include <algorithm>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/NumberParse.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/TextSplit.h"
#include "Engine/Reflect/RefTypes.h"
#include "Engine/Reflect/TypeNames.h"
#include "TessorCode/GM/GMErrors.h"
#include "TessorCode/GM/ValueText.h"

namespace Tessor {

namespace {

// A text of blanks only ends with b == e and gives an empty string. The cast is needed because
// std::isspace is undefined for negative values, which bytes of UTF-8 text can be where char is
// signed.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

using engine::text::Split;

std::string TrimEndChars(std::string s, char c) {
    while (!s.empty() && s.back() == c) s.pop_back();
    return s;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    // The sizes must be compared first, because this form of std::equal reads as many characters
    // from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Applies to fields and properties only; FindMethod compares names exactly, whatever the
// IgnoreCase flag says.
bool NameMatches(const std::string& member, const std::string& wanted) {
    if (MinCSRef::bindSet & static_cast<int>(BindingFlags::IgnoreCase))
        return EqualsIgnoreCase(member, wanted);
    return member == wanted;
}

// The object a value stands for: engine references are followed to their object;
// an empty reference gives an invalid variant.
rttr::variant Deref(const rttr::variant& v) {
    if (!v.is_valid()) return {};
    if (const auto* ref = engine::reflect::FindRefType(v.get_type())) {
        engine::Object* o = ref->get(v);
        return o ? rttr::variant(o) : rttr::variant();
    }
    if (v.get_type().is_pointer()) {
        // A null pointer, or one whose derived type is void, has no class to search, so it counts
        // as empty and lookups on it find nothing.
        if (IsNullPointerValue(v)) return {};
        rttr::instance inst(v);
        if (!inst.is_valid() || inst.get_derived_type() == rttr::type::get<void>()) return {};
    }
    return v;
}

rttr::type TypeOf(const rttr::variant& v) {
    // With a null pointer there is no object to ask for its derived type, so the declared type is
    // used.
    if (IsNullPointerValue(v)) return v.get_type().get_raw_type();
    rttr::instance inst(v);
    rttr::type t = inst.get_derived_type();
    return t.is_valid() ? t : v.get_type().get_raw_type();
}

// True when the variant holds its own copy, such as a struct read from a field. A change to that
// copy does not reach the owner until WriteBack stores it.
bool HeldByValue(const rttr::variant& v) {
    return v.is_valid() && !v.get_type().is_pointer() && !engine::reflect::FindRefType(v.get_type()) &&
           !v.get_type().is_wrapper();
}

bool IsPublic(const rttr::method& m) { return m.get_access_level() == rttr::access_levels::public_access; }

// Without `args` the first public method of that name is taken, whatever its parameters. With
// `args` the count and each type must be identical, with no conversion: for two int32_t, a method
// taking two floats is passed over. An empty list therefore finds only a method without
// parameters.
std::optional<rttr::method> FindMethod(const rttr::type& t, const std::string& name,
                                       const std::optional<std::vector<rttr::type>>& args) {
    for (const rttr::method& m :
         t.get_methods(rttr::filter_item::instance_item | rttr::filter_item::static_item |
                       rttr::filter_item::public_access)) {
        if (!IsPublic(m) || std::string(m.get_name().data(), m.get_name().size()) != name) continue;
        if (!args) return m;
        auto params = m.get_parameter_infos();
        if (params.size() != args->size()) continue;
        bool same = true;
        size_t i = 0;
        for (const auto& p : params) {
            if (p.get_type() != (*args)[i++]) {
                same = false;
                break;
            }
        }
        if (same) return m;
    }
    return std::nullopt;
}

// Asks for either fields or properties, so that SearchInfo can try the fields first. The other
// four switches follow bindSet.
engine::reflect::MemberFilter BindFilter(bool fields) {
    engine::reflect::MemberFilter f;
    f.fields = fields;
    f.properties = !fields;
    f.publicMembers = MinCSRef::bindSet & static_cast<int>(BindingFlags::Public);
    f.nonPublicMembers = MinCSRef::bindSet & static_cast<int>(BindingFlags::NonPublic);
    f.instanceMembers = MinCSRef::bindSet & static_cast<int>(BindingFlags::Instance);
    f.staticMembers = MinCSRef::bindSet & static_cast<int>(BindingFlags::Static);
    return f;
}

std::optional<FoundMember> FindData(const rttr::type& t, const std::string& name, bool fields) {
    for (const auto& m : engine::reflect::GetMembers(t, BindFilter(fields))) {
        if (!NameMatches(m.name, name)) continue;
        FoundMember f;
        f.kind = fields ? FoundMember::Kind::Field : FoundMember::Kind::Property;
        f.member = m;
        f.name = m.name;
        return f;
    }
    return std::nullopt;
}

// `m` must be a field or property, since a found method leaves `member` empty. A static member
// belongs to no object and is read with an empty instance.
rttr::variant ReadMember(const FoundMember& m, rttr::variant& target) {
    rttr::instance inst(target);
    return engine::reflect::GetMemberValue(*m.member, m.member->isStatic ? rttr::instance() : inst);
}

// Parses the whole text (blanks around allowed) as an integer of T's range.
template <typename T>
T ParseInteger(const std::string& raw, const char* typeName) {
    T v{};
    // Range and form errors stay apart: 300 for a Byte raises an OverflowException ending in "an
    // unsigned byte.", while "abc" leaves the switch and raises a FormatException.
    switch (engine::text::Parse(raw, v)) {
        case engine::text::ParseStatus::Ok:
            return v;
        case engine::text::ParseStatus::Overflow:
            throw OverflowException(std::string("Value was either too large or too small for ") +
                                    (std::string(typeName) == "Byte" ? "an unsigned byte."
                                                                     : std::string("an ") + typeName + "."));
        case engine::text::ParseStatus::Format:
            break;
    }
    throw FormatException();
}

// Text matching checked by plain loops: the texts come from the network and may
// be any length (a regular expression recursed once per character).
bool MinCSRefIsDigits(const std::string& s, size_t from, size_t to) {
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// [+-]? digits? [.]? digits? (the empty text too).
bool MinCSRefIsPlainNumber(const std::string& s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i < s.size() && s[i] == '.') ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i == s.size();
}

// digits+ [.]* digits* followed by `suffix` in either case ("2.5f", "3D").
bool MinCSRefIsSuffixedReal(const std::string& s, char suffix) {
    // `suffix` must be given in lower case, as only the text's last character is lowered. "5f"
    // passes, ".5f" does not, because a digit has to come first. Only the form is tested;
    // ParseReal still decides whether the rest is a number.
    if (s.size() < 2 || std::tolower(static_cast<unsigned char>(s.back())) != suffix) return false;
    const size_t end = s.size() - 1;
    size_t i = 0;
    while (i < end && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == 0) return false;
    while (i < end && s[i] == '.') ++i;
    while (i < end && s[i] >= '0' && s[i] <= '9') ++i;
    return i == end;
}

double ParseReal(const std::string& raw) {
    double v = 0;
    // Any status but Ok, overflow included, becomes a FormatException.
    if (engine::text::Parse(raw, v) != engine::text::ParseStatus::Ok) throw FormatException();
    return v;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Number of UTF-16 units of a UTF-8 text and its first code point.
size_t Utf16Units(const std::string& s, char32_t* first) {
    size_t units = 0;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length n and the top bits of the code point, and each following
        // byte adds six bits. For the bytes C3 A9, n is 2 and cp goes from 3 to 0xE9, one unit.
        // Code points above 0xFFFF need a surrogate pair, hence two units. The test on i + k keeps
        // a sequence cut short from reading past the end.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        if (units == 0 && first) *first = cp;
        units += cp > 0xFFFF ? 2 : 1;
        i += n;
    }
    return units;
}

// Searches from the start after each erase, so a match formed by the erase goes too: taking "ab"
// out of "aabb" leaves nothing. `what` must not be empty, as an empty text is found every time and
// the loop would not end.
std::string RemoveAll(std::string s, const std::string& what) {
    for (size_t p; (p = s.find(what)) != std::string::npos;) s.erase(p, what.size());
    return s;
}

std::vector<engine::Component*> ComponentsOf(engine::SceneObject* go) {
    std::vector<engine::Component*> out;
    for (const auto& c : go->components()) out.push_back(c.get());
    return out;
}

// A behaviour written for the game or the framework, not one of the engine's own
// components (camera, renderer, audio source, UI widgets...), which all live in
// the engine's namespace.
bool IsBehaviourScript(const engine::Behaviour* b) {
    // typeid on the dereferenced pointer gives the run-time class, so `b` must not be null.
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. A name that
    // cannot be demangled counts as a script.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*b).name(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !name) return true;
    return std::string_view(name.get()).rfind("engine::", 0) != 0;
}

// Writes values held by copy back into the members they came from, innermost first.
void WriteBack(std::vector<rttr::variant>& stack, const std::vector<FoundMember>& via) {
    // stack[0] is the component, and stack[i] was read from stack[i - 1] through via[i - 1]. For
    // pos.x = 3, with pos a struct, x was set in a copy of pos, and this loop stores that copy in
    // the component. Inner copies go first, so that each parent holds the new value before it is
    // stored itself. The loop stops at an entry not held by value, because a change made through
    // it already reached the object.
    for (size_t i = stack.size() - 1; i >= 1 && i - 1 < via.size(); --i) {
        if (!HeldByValue(stack[i])) break;
        const FoundMember& m = via[i - 1];
        rttr::instance parent(stack[i - 1]);
        engine::reflect::SetMemberValue(*m.member, m.member->isStatic ? rttr::instance() : parent, stack[i]);
    }
}

}  // namespace

void MinCSRef::SetIgnore() {
    // Built afresh on each run, so a value put into bindSet by hand lasts only until the next
    // command; isIgnoreCase is the setting that carries over.
    bindSet = BindingFlags::Instance | BindingFlags::Static | BindingFlags::Public | BindingFlags::NonPublic;
    if (isIgnoreCase) bindSet |= static_cast<int>(BindingFlags::IgnoreCase);
}

std::optional<FoundMember> MinCSRef::SearchInfo(const rttr::variant& item, const std::string& name,
                                                const std::optional<std::vector<rttr::type>>& args) {
    rttr::variant target = Deref(item);
    if (!target.is_valid()) return std::nullopt;
    const rttr::type t = TypeOf(target);
    // Because `args` takes part in the match, a method with parameters does not hide a field of
    // the same name when the list is empty.
    if (auto m = FindMethod(t, name, args)) {
        FoundMember f;
        f.kind = FoundMember::Kind::Method;
        f.method = *m;
        f.name = name;
        return f;
    }
    if (auto f = FindData(t, name, true)) return f;
    return FindData(t, name, false);
}

std::optional<FoundMember> MinCSRef::LinkedSearch(std::vector<rttr::variant>& stack,
                                                  const std::vector<std::string>& names,
                                                  std::optional<FoundMember> m,
                                                  std::vector<FoundMember>* via) {
    // The caller has already resolved names[0] to `m`, so the walk starts at 1. For a.b.c, a is
    // read and pushed, b is looked up on it, then b is read and pushed and c is looked up. The
    // result is c, still unread, with its owner on top of the stack, where PrintInfo and
    // SetMemberInfo need it.
    for (size_t i = 1; i < names.size(); ++i) {
        // A method is not called on the way: once found it stays the result, and the remaining
        // names are passed over.
        if (!m || m->IsMethod()) continue;
        rttr::variant value = ReadMember(*m, stack.back());
        if (via) via->push_back(*m);
        stack.push_back(Deref(value));
        // An empty reference was pushed as an invalid variant, on which SearchInfo finds nothing,
        // so a null link in the chain gives an empty result.
        m = SearchInfo(stack.back(), names[i], std::vector<rttr::type>{});
    }
    return m;
}

std::optional<FoundMember> MinCSRef::RunFirst(const std::vector<engine::Component*>& components,
                                              const std::string& rawName,
                                              const std::optional<std::vector<rttr::type>>& types,
                                              std::vector<rttr::variant> values) {
    const std::string name = Trim(rawName);
    for (engine::Component* c : components) {
        rttr::variant target(c);
        if (auto m = SearchInfo(target, name, types)) {
            // Moving `values` inside the loop is sound because the first match returns at once;
            // later components are not tried, even if they have the same member.
            PrintInfo(*m, target, std::move(values));
            return m;
        }
    }
    return std::nullopt;
}

void MinCSRef::PrintInfo(const FoundMember& m, rttr::variant& target, std::vector<rttr::variant> values) {
    switch (m.kind) {
        case FoundMember::Kind::Field:
            engine::Log::Info("字段:" + ValueText(ReadMember(m, target)));
            break;
        case FoundMember::Kind::Property:
            engine::Log::Info("属性:" + ValueText(ReadMember(m, target)));
            break;
        case FoundMember::Kind::Method: {
            const auto params = m.method->get_parameter_infos();
            if (params.size() != values.size()) throw TargetParameterCountException();
            // The arguments and the instance refer to `values` and `obj` without copying them, so
            // both must live until the call is done.
            std::vector<rttr::argument> args(values.begin(), values.end());
            rttr::variant obj = Deref(target);
            rttr::instance inst(obj);
            rttr::variant result =
                m.method->invoke_variadic(m.method->is_static() ? rttr::instance() : inst, args);
            // rttr gives a valid variant of type void for a void method, so an invalid result
            // means the call did not take place. Of a successful call only the name is logged, not
            // the returned value.
            if (!result.is_valid())
                throw TargetInvocationException("Could not call " + m.name + " with these arguments.");
            engine::Log::Info("方法: " + m.name);
            break;
        }
    }
}

bool MinCSRef::SetMemberInfo(const FoundMember& m, rttr::variant& target, const rttr::variant& value) {
    if (m.IsMethod()) {
        engine::Log::Info("错误SetMemberInfo方法: " + m.name);
        return false;
    }
    // No value (a type the conversion does not cover): the member keeps its value.
    if (!value.is_valid()) return false;
    rttr::instance inst(target);
    const rttr::instance where = m.member->isStatic ? rttr::instance() : inst;
    if (!engine::reflect::SetMemberValue(*m.member, where, value))
        throw ArgumentOutOfRangeException("The value cannot be assigned to " + m.name + " of type " +
                                          engine::reflect::ShortTypeName(m.member->valueType) + ".");
    return true;
}

// `typeName` is the short name ShortTypeName gives for the member's type. A name not handled below
// gives an invalid variant, which SetMemberInfo answers with false.
rttr::variant MinCSRef::ConvertValue(const std::string& typeName, const std::string& rawText) {
    const std::string text = Trim(rawText);
    if (typeName == "String") return text;
    if (typeName == "Int32") return ParseInteger<int32_t>(text, "Int32");
    if (typeName == "Int64") return ParseInteger<int64_t>(text, "Int64");
    if (typeName == "Int16") return ParseInteger<int16_t>(text, "Int16");
    if (typeName == "Byte") return ParseInteger<uint8_t>(text, "Byte");
    if (typeName == "Single") {
        const double d = ParseReal(text);
        // Tested before the cast, since converting a finite double beyond float's range is
        // undefined in C++: 1e39 is refused here. An infinity passes.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
            throw OverflowException("Value was either too large or too small for a Single.");
        return static_cast<float>(d);
    }
    if (typeName == "Double") return ParseReal(text);
    if (typeName == "Boolean") {
        // A number is true unless its text is exactly "0", so "1" and "-2" both give true.
        if (MinCSRefIsPlainNumber(text)) return text != "0";
        const std::string l = Lower(text);
        if (l == "true") return true;
        if (l == "false") return false;
        throw FormatException("String '" + text + "' was not recognized as a valid Boolean.");
    }
    if (typeName == "Char") {
        // The quotes go after the trim, so a quoted blank keeps its blank.
        std::string s = RemoveAll(RemoveAll(RemoveAll(text, "'"), "\u2018"), "\u2019");
        char32_t cp = 0;
        // One UTF-16 unit means the code point fits a char16_t; an empty text has none, and a
        // character above 0xFFFF has two, so both are refused. ASCII comes back as char and the
        // rest as char16_t, so the variant's type depends on the character.
        if (Utf16Units(s, &cp) != 1) throw FormatException("String must be exactly one character long.");
        if (cp < 0x80) return static_cast<char>(cp);
        return static_cast<char16_t>(cp);
    }
    return rttr::variant();
}

std::vector<rttr::type> MinCSRef::ConvertArgs(const std::vector<std::string>& args,
                                              std::vector<rttr::variant>& values) {
    // The form of each literal sets its type: true is bool, 2.5f float, 3d double, 12 int32_t and
    // 'x' char; the rest becomes a string with its first and last characters cut off. types[i]
    // belongs to values[i]. FindMethod compares these types exactly, so 2f reaches a float
    // parameter and 2 does not.
    std::vector<rttr::type> types;
    values.clear();
    for (const std::string& a : args) {
        rttr::variant v;
        const std::string l = Lower(a);
        if (l == "true" || l == "false") {
            v = l == "true";
        } else if (MinCSRefIsSuffixedReal(a, 'f')) {
            v = static_cast<float>(ParseReal(a.substr(0, a.size() - 1)));
        } else if (MinCSRefIsSuffixedReal(a, 'd')) {
            v = ParseReal(a.substr(0, a.size() - 1));
        } else if (MinCSRefIsDigits(a, 0, a.size())) {
            v = ParseInteger<int32_t>(a, "Int32");
        } else if (a.size() == 3 && a.front() == '\'' && a.back() == '\'') {
            v = a[1];
        } else {
            // With fewer than two characters, size() - 2 would wrap around in size_t.
            if (a.size() < 2)
                throw ArgumentOutOfRangeException(
                    "Argument '" + a + "' is too short to be a quoted string (needs 2 characters).");
            v = a.substr(1, a.size() - 2);
        }
        types.push_back(v.get_type());
        values.push_back(std::move(v));
    }
    return types;
}

bool MinCSRef::AnalysisMethod(const std::string& rawCode) {
    // For Add(1,2); the semicolon is dropped, namePart becomes Add, and argText goes from (1,2) to
    // 1,2 once the brackets are cut.
    const std::string code = TrimEndChars(rawCode, ';');
    const size_t open = code.find('(');
    const std::string namePart = code.substr(0, open);
    std::string argText = open == std::string::npos ? std::string() : code.substr(open);
    size_t lead = 0;
    while (lead < argText.size() && argText[lead] == '(') ++lead;
    argText = TrimEndChars(argText.substr(lead), ')');

    const auto segs = Split(namePart, '.');
    if (segs.size() != 1) return false;
    std::vector<rttr::variant> values;
    std::vector<rttr::type> types;
    // With no argument text `types` stays empty, which asks for a method without parameters.
    // Conversion comes before the object check, so a malformed literal raises its error even when
    // selectGO is empty.
    if (!argText.empty()) types = ConvertArgs(Split(argText, ','), values);
    engine::SceneObject* go = selectGO.TryGet();
    if (!go) return false;
    std::vector<engine::Component*> scripts;
    // The engine's own components are left out, so this form of command reaches only scripts.
    for (engine::Behaviour* b : go->GetComponents<engine::Behaviour>())
        if (IsBehaviourScript(b)) scripts.push_back(b);
    return RunFirst(scripts, segs[0], types, std::move(values)).has_value();
}

void MinCSRef::RunPath(const std::vector<engine::Component*>& components,
                       const std::vector<std::string>& segs) {
    for (engine::Component* c : components) {
        std::vector<rttr::variant> stack{rttr::variant(c)};
        std::optional<FoundMember> start;
        if (c->gameObject() && c->gameObject()->name() == segs[0]) {
            // The object's own name: start there with no member.
        } else {
            start = SearchInfo(stack.back(), segs[0], std::vector<rttr::type>{});
            // A component without the first name is skipped, but the first one that has it
            // decides: if the rest of the path fails there, the loop ends and the failure line is
            // logged.
            if (!start) continue;
        }
        auto m = LinkedSearch(stack, segs, start);
        if (m) {
            PrintInfo(*m, stack.back(), {});
            return;
        }
        break;
    }
    engine::Log::Info("设置失败");
}

void MinCSRef::RunAssignment(const std::vector<engine::Component*>& components, const std::string& code) {
    // Only the first '=' splits, so a = x=y assigns the text x=y.
    const size_t eq = code.find('=');
    const std::string path = Trim(code.substr(0, eq));
    const std::string valueText = Trim(TrimEndChars(code.substr(eq + 1), ';'));
    const auto segs = Split(path, '.');
    for (engine::Component* c : components) {
        std::vector<rttr::variant> stack{rttr::variant(c)};
        std::optional<FoundMember> start;
        if (!(c->gameObject() && c->gameObject()->name() == segs[0])) {
            start = SearchInfo(stack.back(), segs[0], std::vector<rttr::type>{});
            if (!start) continue;
        }
        std::vector<FoundMember> via;
        auto m = LinkedSearch(stack, segs, start, &via);
        if (!m) break;
        if (m->IsMethod()) {
            SetMemberInfo(*m, stack.back(), rttr::variant());
            return;
        }
        // The text is converted before anything is written, so a conversion error leaves the
        // member as it was.
        rttr::variant value = ConvertValue(engine::reflect::ShortTypeName(m->member->valueType), valueText);
        // A type without a conversion is refused; zeroing it would be no success.
        if (!SetMemberInfo(*m, stack.back(), value)) break;
        // The object on top of the stack may be a copy, so the change has to be carried back to
        // the component before success is logged.
        WriteBack(stack, via);
        engine::Log::Info("设置成功: " + valueText);
        return;
    }
    engine::Log::Info("设置失败");
}

void MinCSRef::RunOnNamedObject(const std::string& code) {
    const size_t colon = code.find(':');
    if (colon == std::string::npos) {
        engine::Log::Warning("GM: '" + code + "' has no command; the form is @Object:command");
        return;
    }
    // For @Player:hp = 5 the colon is at index 7, so six characters from index 1 give Player. Only
    // the first colon splits; later ones stay in the command.
    const std::string name = Trim(code.substr(1, colon - 1));
    engine::SceneObject* go = name.empty() ? nullptr : engine::SceneObject::Find(name);
    if (!go) {
        engine::Log::Warning("GM: no scene object '" + name + "'");
        return;
    }
    // The object is not null here, so this second pass through RunCode cannot come back to the '@'
    // branch.
    RunCode(go, Trim(code.substr(colon + 1)));
}

void MinCSRef::RunCode(engine::SceneObject* go, const std::string& code) {
    if (code.size() > MaxCommandLength) {
        engine::Log::Error("GM: a command of " + std::to_string(code.size()) + " bytes is longer than " +
                           std::to_string(MaxCommandLength) + "; not run");
        return;
    }
    if (!go && !code.empty() && code[0] == '@') {
        RunOnNamedObject(code);
        return;
    }
    if (!go) {
        // The text before the first dot names the object: Player.hp looks for Player. Without a
        // dot the whole text is the name.
        const size_t dot = code.find('.');
        go = engine::SceneObject::Find(dot == std::string::npos ? code : code.substr(0, dot));
        if (!go) return;
    }
    // These steps come before the dispatch because the lookups read bindSet, and AnalysisMethod
    // takes its object from selectGO, not from a parameter.
    SetIgnore();
    const auto components = ComponentsOf(go);
    selectGO = engine::Ref<engine::SceneObject>(go);

    // The order of the tests matters: an '=' anywhere makes the line an assignment, even between
    // brackets.
    if (code.find('=') != std::string::npos) {
        RunAssignment(components, code);
    } else if (code.find('(') != std::string::npos && code.find(')') != std::string::npos) {
        AnalysisMethod(code);
    } else {
        const auto segs = Split(code, '.');
        if (segs.size() == 1) {
            // nullopt, not an empty list: the method is found by name alone, and one that takes
            // parameters then raises TargetParameterCountException in PrintInfo. RunPath passes an
            // empty list and so finds only methods without parameters.
            RunFirst(components, segs[0], std::nullopt, {});
        } else {
            RunPath(components, segs);
        }
    }
}

}  // namespace Tessor
