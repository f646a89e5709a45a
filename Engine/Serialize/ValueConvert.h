#pragma once
// JSON <-> reflected values, shared by scene files and the JSON serialiser.
#include <rttr/type>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Object;

namespace serialize {

using Json = nlohmann::ordered_json;

// What the reader cannot decide alone: {"ref": N} and {"asset": "path"} values.
class ValueContext {
public:
    virtual ~ValueContext() = default;
    // The object to store into a reference of target type `wanted` (null: empty).
    virtual Object* ResolveRef(const Json& value, const rttr::type& wanted, const std::string& path) = 0;
    virtual Object* ResolveAsset(const std::string& assetPath, const rttr::type& wanted,
                                 const std::string& path) = 0;
    // Reports a problem at a JSON path (the value is left unchanged).
    virtual void Problem(const std::string& path, const std::string& message, bool warning) = 0;
};

// Converts `json` into `value` (which holds the current value of the target
// type: the seed for records and containers). Returns false after reporting
// through `ctx` when it does not fit. `ctx` may be null (no refs, no assets:
// such values are skipped with a false result).
bool ReadValue(const Json& json, rttr::variant& value, const rttr::type& type, ValueContext* ctx,
               const std::string& path);

// Sets the members named in `json` (an object) on `obj`; `skip` names members to
// leave out ("type"). Unknown names are reported as warnings when `warnUnknown`.
void ReadMembers(const Json& json, const rttr::instance& obj, ValueContext* ctx, const std::string& path,
                 const std::function<bool(const std::string&)>& skip, bool warnUnknown);

// Reader for a type whose file form is not its member list (polymorphic
// entries named by "type", curves that must keep their keys sorted). Same
// contract as ReadValue. Registered once per type from static initialisers.
using ValueReader =
    std::function<bool(const Json& json, rttr::variant& value, ValueContext* ctx, const std::string& path)>;
void RegisterValueReader(const rttr::type& type, ValueReader reader);

// JSON for a value: numbers, bools, strings, enums by name, records as objects of
// their public fields, sequences as arrays, dictionaries as objects. References
// to engine objects give null.
Json WriteValue(const rttr::variant& value);

// True when `json` holds a {"ref": ...} anywhere (nested records and lists included).
bool ContainsRef(const Json& json);

// Errors and warnings at `path` as one log line: "<source>: <path>: message".
std::string ProblemText(const std::string& source, const std::string& path, const std::string& message);

}  // namespace serialize
}  // namespace engine
