/*
 * Gives C++ types the names of the .NET class library and resolves such names back to types. A
 * private family test sorts template instantiations into list, array, dictionary, set or nullable
 * by the prefix of their RTTR name, and the queries and both naming functions branch on it.
 * Primitives come from one fixed table, read by type when naming and by name when looking up.
 * Other types use the reflection layer's own names through TypeName and TypeByName. The lookup
 * also keeps a mutex-guarded index of short names, shared by all callers.
 */
#include "Engine/Reflect/TypeNames.h"

#include <mutex>
#include <unordered_map>

#include "Engine/Core/Decimal.h"

namespace engine::reflect {
namespace {

enum class Family { None, List, Array, Dictionary, Set, Nullable };

struct Primitive {
    rttr::type type;
    const char* shortName;
};

// Order matters for the reverse lookup: several C++ types share a name, and FindType returns the
// first row that matches. "Int64" therefore resolves to long, "Decimal" to long double, "Char" to
// char16_t and "String" to std::string, while long long, char and the others can still be named.
const std::vector<Primitive>& Primitives() {
    static const std::vector<Primitive> table = {
        {rttr::type::get<int32_t>(), "Int32"},
        {rttr::type::get<int16_t>(), "Int16"},
        {rttr::type::get<long>(), "Int64"},
        {rttr::type::get<long long>(), "Int64"},
        {rttr::type::get<uint8_t>(), "Byte"},
        {rttr::type::get<int8_t>(), "SByte"},
        {rttr::type::get<uint16_t>(), "UInt16"},
        {rttr::type::get<uint32_t>(), "UInt32"},
        {rttr::type::get<unsigned long>(), "UInt64"},
        {rttr::type::get<unsigned long long>(), "UInt64"},
        {rttr::type::get<float>(), "Single"},
        {rttr::type::get<double>(), "Double"},
        {rttr::type::get<long double>(), "Decimal"},
        {rttr::type::get<engine::Decimal>(), "Decimal"},
        {rttr::type::get<bool>(), "Boolean"},
        {rttr::type::get<char16_t>(), "Char"},
        {rttr::type::get<char>(), "Char"},
        {rttr::type::get<std::string>(), "String"},
        {rttr::type::get<std::u16string>(), "String"},
        {rttr::type::get<void>(), "Void"},
    };
    return table;
}

const char* PrimitiveName(const rttr::type& t) {
    for (const auto& p : Primitives())
        if (p.type == t) return p.shortName;
    return nullptr;
}

// Searching backwards from position 0 can match only at the start, so the rest of a long template
// name is not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The prefixes include the opening '<', so a template whose name merely begins the same way is not
// taken for a container. A template outside these prefixes, such as std::string's, is None.
Family FamilyOf(const rttr::type& t) {
    if (!t.is_template_instantiation()) return Family::None;
    // RTTR's own (C++) name: templates never get a registered name.
    std::string n(t.get_name());
    if (StartsWith(n, "engine::Array<")) return Family::Array;
    if (StartsWith(n, "std::vector<") || StartsWith(n, "std::__debug::vector<") ||
        StartsWith(n, "std::list<"))
        return Family::List;
    if (StartsWith(n, "std::map<") || StartsWith(n, "std::unordered_map<")) return Family::Dictionary;
    if (StartsWith(n, "std::set<") || StartsWith(n, "std::unordered_set<")) return Family::Set;
    if (StartsWith(n, "std::optional<")) return Family::Nullable;
    return Family::None;
}

// The part of a registered (dotted or C++) name after its namespace.
std::string LastSegment(const std::string& n) {
    // Template arguments keep their own colons: cut only before the first '<'.
    size_t end = n.find('<');
    std::string head = n.substr(0, end);
    // With "ns::Widget" the last colon is at 3 and the result is "Widget"; "std::vector<ns::A>" is
    // searched only in "std::vector" and gives "vector<ns::A>".
    size_t dot = head.find_last_of(".:");
    return dot == std::string::npos ? n : n.substr(dot + 1);
}

}  // namespace

// Drops the C++ helper parameters: a vector yields its element without the allocator, a map its
// key and value without comparator, hash or allocator. Types outside the known families yield an
// empty list.
std::vector<rttr::type> GenericArguments(const rttr::type& t) {
    std::vector<rttr::type> out;
    auto args = t.get_template_arguments();
    switch (FamilyOf(t)) {
        case Family::List:
        case Family::Array:
        case Family::Set:
        case Family::Nullable:
            if (!args.empty()) out.push_back(*args.begin());
            break;
        case Family::Dictionary: {
            auto it = args.begin();
            for (int i = 0; i < 2 && it != args.end(); ++i, ++it) out.push_back(*it);
            break;
        }
        case Family::None:
            break;
    }
    return out;
}

bool IsList(const rttr::type& t) { return FamilyOf(t) == Family::List; }
bool IsArray(const rttr::type& t) { return FamilyOf(t) == Family::Array; }
bool IsDictionary(const rttr::type& t) { return FamilyOf(t) == Family::Dictionary; }

rttr::type ElementType(const rttr::type& t) {
    Family f = FamilyOf(t);
    if (f == Family::List || f == Family::Array || f == Family::Set) return GenericArguments(t).front();
    return rttr::type::get_by_name("");
}

std::string ShortTypeName(const rttr::type& t) {
    if (!t.is_valid()) return "Void";
    rttr::type raw = t.is_wrapper() ? t.get_wrapped_type() : t;
    // Must come before the fallbacks below: std::string belongs to no family and would otherwise
    // come out under its C++ name.
    if (const char* p = PrimitiveName(raw)) return p;
    if (raw.is_pointer()) return ShortTypeName(raw.get_raw_type());
    switch (FamilyOf(raw)) {
        case Family::List:
            return "List`1";
        case Family::Array:
            // Recursion handles nesting: an Array of Array of int32_t becomes "Int32[][]".
            return ShortTypeName(GenericArguments(raw).front()) + "[]";
        case Family::Dictionary:
            return "Dictionary`2";
        case Family::Set:
            return "HashSet`1";
        case Family::Nullable:
            return "Nullable`1";
        case Family::None:
            break;
    }
    if (raw.is_array()) return ShortTypeName(raw.get_raw_type()) + "[]";
    return LastSegment(TypeName(raw));
}

std::string FullTypeName(const rttr::type& t) {
    if (!t.is_valid()) return "System.Void";
    rttr::type raw = t.is_wrapper() ? t.get_wrapped_type() : t;
    if (PrimitiveName(raw)) return std::string("System.") + PrimitiveName(raw);
    switch (FamilyOf(raw)) {
        case Family::List:
            return "System.Collections.Generic.List`1";
        case Family::Array:
            return FullTypeName(GenericArguments(raw).front()) + "[]";
        case Family::Dictionary:
            return "System.Collections.Generic.Dictionary`2";
        case Family::Set:
            return "System.Collections.Generic.HashSet`1";
        case Family::Nullable:
            return "System.Nullable`1";
        case Family::None:
            break;
    }
    return TypeName(raw);
}

rttr::type FindType(const std::string& name) {
    rttr::type t = TypeByName(name);
    // A registered name wins over a primitive of the same name.
    if (t.is_valid() && !name.empty()) return t;
    std::string bare = StartsWith(name, "System.") ? name.substr(7) : name;
    for (const auto& p : Primitives())
        if (bare == p.shortName) return p.type;
    // A registered class or enum by its short name, when only one has it. The
    // names are indexed once (again when more types were registered since): a
    // file may name thousands of unknown types, each a scan of every type.
    static std::mutex indexMutex;
    static std::unordered_map<std::string, std::pair<rttr::type, int>> byShortName;
    static size_t indexedTypes = 0;
    std::lock_guard lock(indexMutex);
    const auto all = rttr::type::get_types();
    if (all.size() != indexedTypes) {
        byShortName.clear();
        for (const rttr::type& c : all) {
            if (!(c.is_class() || c.is_enumeration()) || c.is_template_instantiation() || c.is_pointer())
                continue;
            // The count starts at 0 and is raised for each type, the first included. "A.Widget"
            // and "B.Widget" share the key "Widget" with count 2, which the final test rejects as
            // ambiguous.
            auto [it, added] = byShortName.try_emplace(LastSegment(TypeName(c)), std::make_pair(c, 0));
            ++it->second.second;
        }
        indexedTypes = all.size();
    }
    // Keys carry no namespace, so a dotted name that missed the exact lookup above finds nothing
    // here.
    auto it = byShortName.find(name);
    return it != byShortName.end() && it->second.second == 1 ? it->second.first : rttr::type::get_by_name("");
}

}  // namespace engine::reflect
