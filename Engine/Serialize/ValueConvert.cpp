/*
 * Converts values between JSON and C++ types known to RTTR. ReadValue picks a reader by the target
 * type, and the sequence, dictionary and member readers call it again for nested data, lengthening
 * the path that problem messages carry. Problems go to the ValueContext, which also turns
 * references into objects. A false result means the value did not fully fit, but a class record
 * counts as read even when some of its members were refused. WriteValue goes the other way and
 * does not write references: they become null or are left out. The table of custom readers is
 * state shared by all calls.
 */
#include "Engine/Serialize/ValueConvert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <unordered_map>

#include "Engine/Core/Object.h"
#include "Engine/Math/Bounds.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Math/Vector4.h"
#include "Engine/Reflect/Members.h"
#include "Engine/Reflect/RefTypes.h"
#include "Engine/Reflect/TypeNames.h"

namespace engine::serialize {
namespace {

// Returns false in every case, so a reader can report and give up in one statement. A null `ctx`
// drops the message but not the failure.
bool Fail(ValueContext* ctx, const std::string& path, const std::string& message) {
    if (ctx) ctx->Problem(path, message, false);
    return false;
}

std::string Describe(const Json& j) {
    std::string s = j.dump();
    // Keeps messages short: a dump of 41 bytes becomes 37 bytes plus "...", 40 in all.
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

std::string Expected(const rttr::type& t, const Json& j) {
    return "expected " + reflect::ShortTypeName(t) + ", got " + Describe(j);
}

// A JSON number that a float holds: finite and within the float's range (a
// larger one would become infinity).
bool FitsFloat(const Json& j) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // The comparison is made in double, before narrowing: 1e39 is finite as a double but lies
    // above the float maximum of about 3.4e38, so it is refused.
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

// [n0, n1, ...] with exactly `min`..`max` numbers.
bool Numbers(const Json& j, size_t min, size_t max, float* out) {
    // The size check comes before any write, so `out` needs room for `max` floats and no more.
    // Entries past the JSON's length keep what the caller put there, which is how defaults such as
    // alpha work. On false, `out` may be partly filled.
    if (!j.is_array() || j.size() < min || j.size() > max) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!FitsFloat(j[i])) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Math types written as arrays. Returns true when `type` is one of them and
// `json` is an array (then `ok` tells whether it fit).
bool ReadMathArray(const Json& json, rttr::variant& value, const rttr::type& type, bool& ok) {
    // A false return means "not handled here" and leaves `ok` alone; ReadValue then goes on to its
    // container and class cases.
    if (!json.is_array()) return false;
    float f[4] = {0, 0, 0, 0};
    if (type == rttr::type::get<Vector2>()) {
        ok = Numbers(json, 2, 2, f);
        if (ok) value = Vector2(f[0], f[1]);
    } else if (type == rttr::type::get<Vector3>()) {
        // Two numbers are enough: [1, 2] gives (1, 2, 0), z coming from the zeros in `f`.
        ok = Numbers(json, 2, 3, f);
        if (ok) value = Vector3(f[0], f[1], f[2]);
    } else if (type == rttr::type::get<Vector4>()) {
        ok = Numbers(json, 4, 4, f);
        if (ok) value = Vector4(f[0], f[1], f[2], f[3]);
    } else if (type == rttr::type::get<Quaternion>()) {
        // Euler degrees [x, y, z]; four numbers are the raw [x, y, z, w].
        ok = Numbers(json, 3, 4, f);
        if (ok)
            value =
                json.size() == 3 ? Quaternion::Euler(f[0], f[1], f[2]) : Quaternion(f[0], f[1], f[2], f[3]);
    } else if (type == rttr::type::get<Color>()) {
        // Alpha is preset, so [1, 0, 0] reads as opaque red; a fourth number overwrites it.
        f[3] = 1.0f;
        ok = Numbers(json, 3, 4, f);
        if (ok) value = Color(f[0], f[1], f[2], f[3]);
    } else if (type == rttr::type::get<Color32>()) {
        f[3] = 255.0f;
        ok = Numbers(json, 3, 4, f);
        // Only whole numbers from 0 to 255 pass, so 127.5 and 300 are refused. This must come
        // before the casts below, because casting an out-of-range float to uint8_t is undefined.
        for (int i = 0; ok && i < 4; ++i) ok = f[i] >= 0 && f[i] <= 255 && std::floor(f[i]) == f[i];
        if (ok)
            value = Color32(static_cast<uint8_t>(f[0]), static_cast<uint8_t>(f[1]),
                            static_cast<uint8_t>(f[2]), static_cast<uint8_t>(f[3]));
    } else if (type == rttr::type::get<Rect>()) {
        ok = Numbers(json, 4, 4, f);
        if (ok) value = Rect(f[0], f[1], f[2], f[3]);
    } else {
        return false;
    }
    return true;
}

bool ReadNumber(const Json& json, rttr::variant& value, const rttr::type& type, ValueContext* ctx,
                const std::string& path) {
    if (!json.is_number() && !json.is_boolean()) return Fail(ctx, path, Expected(type, json));
    // Also true for bool, which is dealt with before this flag is used.
    bool integral = type != rttr::type::get<float>() && type != rttr::type::get<double>() &&
                    type != rttr::type::get<long double>();
    rttr::variant v;
    if (type == rttr::type::get<bool>()) {
        if (!json.is_boolean()) return Fail(ctx, path, Expected(type, json));
        value = json.get<bool>();
        return true;
    }
    // Booleans and numbers do not stand in for each other: `true` is refused for an int, just as 1
    // is refused for a bool above.
    if (json.is_boolean()) return Fail(ctx, path, Expected(type, json));
    if (integral) {
        if (json.is_number_float()) {
            double d = json.get<double>();
            // A number written with a fraction part is accepted when it is whole: 3.0 reads as 3,
            // while 3.5 is refused rather than rounded.
            if (std::floor(d) != d) return Fail(ctx, path, Expected(type, json));
            v = static_cast<int64_t>(d);
        } else if (json.is_number_unsigned()) {
            // Kept unsigned so that numbers above the int64_t maximum reach the conversion below
            // intact.
            v = json.get<uint64_t>();
        } else {
            v = json.get<int64_t>();
        }
    } else {
        double d = json.get<double>();
        bool single = type == rttr::type::get<float>();
        if (!std::isfinite(d) || (single && !FitsFloat(json)))
            return Fail(ctx, path, Expected(type, json) + " (out of range)");
        v = d;
    }
    // The number is still in its widest form here; RTTR refuses to narrow one the target type
    // cannot hold, such as 300 for a uint8_t. `value` is assigned only afterwards, so a refused
    // number leaves it unchanged.
    if (!v.convert(type)) return Fail(ctx, path, Expected(type, json) + " (out of range)");
    value = v;
    return true;
}

bool ReadEnum(const Json& json, rttr::variant& value, const rttr::type& type, ValueContext* ctx,
              const std::string& path) {
    rttr::enumeration e = type.get_enumeration();
    if (json.is_string()) {
        rttr::variant v = e.name_to_value(json.get<std::string>());
        if (!v.is_valid())
            return Fail(ctx, path, "unknown " + reflect::ShortTypeName(type) + " value " + Describe(json));
        value = v;
        return true;
    }
    if (json.is_number_integer()) {
        int64_t n = json.get<int64_t>();
        // A number is accepted only when it equals a registered value of the enum, so the result
        // always has a name.
        for (const rttr::variant& v : e.get_values()) {
            bool ok = false;
            // `ok` is tested after the call has set it, so whatever a failed conversion returns is
            // not taken for a match.
            if (v.to_int64(&ok) == n && ok) {
                value = v;
                return true;
            }
        }
        return Fail(ctx, path, "unknown " + reflect::ShortTypeName(type) + " value " + Describe(json));
    }
    return Fail(ctx, path, Expected(type, json));
}

// References: {"ref": N [, "index": i]}, {"asset": "path"} or null.
bool ReadObjectLink(const Json& json, const rttr::type& wanted, ValueContext* ctx, const std::string& path,
                    Object*& out) {
    // True with a null `out` means an empty link, not a failure. JSON null gives that, and so does
    // a null returned by ResolveRef or ResolveAsset.
    out = nullptr;
    if (json.is_null()) return true;
    // "ref" is tested first and wins if "asset" is present too. The whole object is passed on,
    // since "index" may accompany the id. Without a context nobody can look up the id, so the read
    // fails without a message.
    if (json.is_object() && json.contains("ref")) {
        if (!ctx) return false;
        out = ctx->ResolveRef(json, wanted, path);
        return true;
    }
    if (json.is_object() && json.contains("asset")) {
        if (!json["asset"].is_string()) return Fail(ctx, path, "\"asset\" must be a resource path");
        if (!ctx) return false;
        out = ctx->ResolveAsset(json["asset"].get<std::string>(), wanted, path);
        return true;
    }
    if (json.is_string()) {
        // A plain string names an asset too ("mesh": "builtin:Cube").
        if (!ctx) return false;
        out = ctx->ResolveAsset(json.get<std::string>(), wanted, path);
        return true;
    }
    return Fail(ctx, path,
                "expected {\"ref\": id}, {\"asset\": \"path\"} or null for " +
                    reflect::ShortTypeName(wanted) + ", got " + Describe(json));
}

bool ReadSequence(const Json& json, rttr::variant& value, const rttr::type& type, ValueContext* ctx,
                  const std::string& path) {
    if (!json.is_array()) return Fail(ctx, path, Expected(type, json));
    // The view works on the container inside `value`, so resizing and storing through it change
    // `value` itself. An empty `value` has no container and ends in the failure below.
    rttr::variant_sequential_view view = value.create_sequential_view();
    if (!view.is_valid()) return Fail(ctx, path, "cannot fill " + reflect::ShortTypeName(type));
    // A container of fixed size refuses set_size, which is fine when the length already matches: a
    // std::array of 3 takes [1, 2, 3] but not [1, 2].
    if (!view.set_size(json.size()) && view.get_size() != json.size())
        return Fail(ctx, path, "wrong number of elements for " + reflect::ShortTypeName(type));
    rttr::type elem = view.get_value_type();
    // A bad element does not stop the rest, so one pass reports every problem in the list. The
    // result is still false, and ReadMembers then does not call the setter.
    bool all = true;
    for (size_t i = 0; i < json.size(); ++i) {
        // Starts from the element already there, so a record keeps the fields its JSON does not
        // name. This is a copy, which is why it has to be stored back below.
        rttr::variant e = view.get_value(i).extract_wrapped_value();
        std::string p = path + "/" + std::to_string(i);
        if (ReadValue(json[i], e, elem, ctx, p)) {
            // ReadValue returns an empty pointer as a std::nullptr_t, which has to be swapped for
            // an argument the view accepts.
            bool stored = reflect::IsNullPointerValue(e)
                              ? elem.is_pointer() && view.set_value(i, reflect::NullPointerArgument())
                              : view.set_value(i, e);
            if (!stored) all = Fail(ctx, p, "cannot store element");
        } else {
            all = false;
        }
    }
    return all;
}

// Gives the text that ReadDictionary turns back into the key: a string as it is, an enum by its
// registered name, others through RTTR's conversion, so the int 7 becomes "7". Empty when the
// conversion fails.
std::string KeyText(const rttr::variant& key) {
    if (key.get_type() == rttr::type::get<std::string>()) return key.get_value<std::string>();
    if (key.get_type().is_enumeration())
        return std::string(key.get_type().get_enumeration().value_to_name(key));
    bool ok = false;
    std::string s = key.to_string(&ok);
    return ok ? s : std::string();
}

bool ReadDictionary(const Json& json, rttr::variant& value, const rttr::type& type, ValueContext* ctx,
                    const std::string& path) {
    if (!json.is_object()) return Fail(ctx, path, Expected(type, json));
    rttr::variant_associative_view view = value.create_associative_view();
    if (!view.is_valid() || view.is_key_only_type())
        return Fail(ctx, path, "cannot fill " + reflect::ShortTypeName(type));
    // The JSON replaces the old entries instead of merging with them. Entries that fail below are
    // left out while the others are still inserted.
    view.clear();
    const rttr::type keyType = view.get_key_type();
    const rttr::type valueType = view.get_value_type();
    bool all = true;
    for (auto it = json.begin(); it != json.end(); ++it) {
        std::string p = path + "/" + it.key();
        rttr::variant key = it.key();
        if (keyType.is_enumeration()) {
            // A name the enum does not know yields an invalid variant, caught by the validity
            // check below.
            key = keyType.get_enumeration().name_to_value(it.key());
        } else if (keyType != rttr::type::get<std::string>() && !key.convert(keyType)) {
            all = Fail(ctx, p, "key does not convert to " + reflect::ShortTypeName(keyType));
            continue;
        }
        if (!key.is_valid()) {
            all = Fail(ctx, p, "unknown key");
            continue;
        }
        rttr::variant v = valueType.create();
        if (!v.is_valid()) {
            // No registered default constructor: numbers and strings still work.
            if (valueType.is_arithmetic())
                v = 0, v.convert(valueType);
            else if (valueType == rttr::type::get<std::string>())
                v = std::string();
        }
        if (!ReadValue(it.value(), v, valueType, ctx, p)) {
            all = false;
            continue;
        }
        // The insert is also refused when the key is already present, which happens when two
        // different JSON names convert to equal keys.
        if (!view.insert(key, v).second) all = Fail(ctx, p, "cannot store entry");
    }
    return all;
}

std::unordered_map<rttr::type, ValueReader>& CustomReaders() {
    // Created on first use, so a reader can be registered from another file's static initializer.
    static std::unordered_map<rttr::type, ValueReader> readers;
    return readers;
}

}  // namespace

// A later registration for the same type replaces the earlier one. ReadValue handles strings,
// numbers, enums, reference types and Object pointers before it looks here, so a reader for one of
// those is not called; one for a math type, container or class takes precedence.
void RegisterValueReader(const rttr::type& type, ValueReader reader) {
    CustomReaders()[type] = std::move(reader);
}

std::string ProblemText(const std::string& source, const std::string& path, const std::string& message) {
    // An empty path is the document's root and shows as "/", as in "a.json: /: message".
    return source + ": " + (path.empty() ? std::string("/") : path) + ": " + message;
}

// True when an object with a "ref" key sits at any depth: {"rows": [{"target": {"ref": 5}}]}
// counts. Such values need ids that may belong to objects not built yet. "asset" links do not
// count.
bool ContainsRef(const Json& json) {
    if (json.is_object()) {
        if (json.contains("ref")) return true;
        // Records may hold references too (a list of rows, each naming its widget).
        for (const Json& e : json)
            if (ContainsRef(e)) return true;
        return false;
    }
    if (json.is_array())
        for (const Json& e : json)
            if (ContainsRef(e)) return true;
    return false;
}

bool ReadValue(const Json& json, rttr::variant& value, const rttr::type& typeIn, ValueContext* ctx,
               const std::string& path) {
    const rttr::type type = typeIn;
    if (type == rttr::type::get<std::string>()) {
        if (!json.is_string()) return Fail(ctx, path, Expected(type, json));
        value = json.get<std::string>();
        return true;
    }
    if (type.is_arithmetic()) return ReadNumber(json, value, type, ctx, path);
    if (type.is_enumeration()) return ReadEnum(json, value, type, ctx, path);
    if (const reflect::RefTypeInfo* info = reflect::FindRefType(type)) {
        Object* o = nullptr;
        if (!ReadObjectLink(json, info->targetType, ctx, path, o)) return false;
        // Null skips the type check and is handed to `make`, so an empty link still yields a value
        // of the reference type.
        if (o && !info->accepts(o))
            return Fail(ctx, path, o->ToString() + " is not a " + reflect::ShortTypeName(info->targetType));
        value = info->make(o);
        return true;
    }
    if (type.is_pointer() && type.get_raw_type().is_derived_from(rttr::type::get<Object>())) {
        Object* o = nullptr;
        if (!ReadObjectLink(json, type.get_raw_type(), ctx, path, o)) return false;
        if (!o) {
            // RTTR cannot make a null of a pointer type it only knows at run
            // time: a std::nullptr_t, which the setters take as an empty pointer
            // (reflect::SetMemberValue, reflect::NullPointerArgument).
            value = nullptr;
            return true;
        }
        rttr::variant v = o;
        // The variant holds a plain Object*, so this is a checked downcast: an object of an
        // unrelated class is reported instead of being stored under the wrong type.
        if (!v.convert(type))
            return Fail(ctx, path, o->ToString() + " is not a " + reflect::ShortTypeName(type));
        value = v;
        return true;
    }
    if (auto it = CustomReaders().find(type); it != CustomReaders().end())
        return it->second(json, value, ctx, path);
    bool ok = false;
    if (ReadMathArray(json, value, type, ok)) {
        if (ok) return true;
        // Only chooses the wording. [1e39, 0] gets the extra note; a Color32 of [300, 0, 0] does
        // not, because 300 fits a float.
        bool outOfRange = std::any_of(json.begin(), json.end(),
                                      [](const Json& n) { return n.is_number() && !FitsFloat(n); });
        return Fail(ctx, path, Expected(type, json) + (outOfRange ? " (a number out of range)" : ""));
    }
    // Containers must be tested before the class case: a std::map is a class as well, and its JSON
    // object would otherwise be read as member names.
    if (type.is_sequential_container()) return ReadSequence(json, value, type, ctx, path);
    if (type.is_associative_container()) return ReadDictionary(json, value, type, ctx, path);
    if (type.is_class() && json.is_object()) {
        // A value that already has the right type is filled in place, so fields missing from the
        // JSON keep their current contents. Only an empty or differently typed one is replaced by
        // a default-constructed object.
        if (!value.is_valid() || value.get_type() != type) {
            value = type.create();
            if (!value.is_valid()) return Fail(ctx, path, "cannot create " + reflect::ShortTypeName(type));
        }
        rttr::instance inst(value);
        ReadMembers(json, inst, ctx, path, nullptr, true);
        return true;
    }
    return Fail(ctx, path, Expected(type, json));
}

void ReadMembers(const Json& json, const rttr::instance& obj, ValueContext* ctx, const std::string& path,
                 const std::function<bool(const std::string&)>& skip, bool warnUnknown) {
    // Members are looked up on the object's real class, so a component passed as a base Object
    // still finds its own fields.
    rttr::type t = obj.get_derived_type();
    reflect::MemberFilter filter = reflect::MemberFilter::Everything();
    // Loading one object must not change state shared by every instance of its class.
    filter.staticMembers = false;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& name = it.key();
        // Tested before the lookup, so names the caller handles itself cause no unknown-field
        // warning.
        if (skip && skip(name)) continue;
        std::string p = path + "/" + name;
        const reflect::MemberInfo* m = reflect::FindMember(t, name, filter);
        if (!m) {
            if (warnUnknown && ctx)
                ctx->Problem(p, "unknown field '" + name + "' on '" + reflect::ShortTypeName(t) + "'", true);
            continue;
        }
        if (m->readOnly) {
            if (ctx) ctx->Problem(p, "'" + name + "' is read-only", true);
            continue;
        }
        // A getter or setter that throws must not stop the load.
        try {
            // The present value is the starting point, so partial JSON changes only what it names:
            // a record {a: 1, b: 2} given {"a": 5} is set back as {a: 5, b: 2}. If ReadValue
            // fails, the setter is not called and the loop moves to the next member.
            rttr::variant current = reflect::GetMemberValue(*m, obj);
            if (!ReadValue(it.value(), current, m->valueType, ctx, p)) continue;
            if (!reflect::SetMemberValue(*m, obj, current)) Fail(ctx, p, "cannot set '" + name + "'");
        } catch (const std::exception& e) {
            Fail(ctx, p, "setting '" + name + "' failed: " + e.what());
        }
    }
}

namespace {

Json FloatJson(double d, bool single) {
    // JSON has no infinity or NaN, so these are written as null.
    if (!std::isfinite(d)) return nullptr;
    if (!single) return d;
    // The shortest text that reads back as the same float: 0.1f writes 0.1.
    char buf[32];
    // Widening 0.1f directly would give 0.10000000149011612; going through the text "0.1" gives
    // the double that prints as 0.1. to_chars adds no terminator, hence the std::string before
    // strtod.
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(d));
    return std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
}

Json WriteRecord(const rttr::instance& obj) {
    Json out = Json::object();
    rttr::type t = obj.get_derived_type();
    auto members = reflect::GetMembers(t, reflect::MemberFilter::PublicFields());
    // Public fields are preferred; the other members are used only by a type that has no such
    // fields, so a value exposed both ways is not written twice.
    if (members.empty()) {
        reflect::MemberFilter f;
        f.fields = false;
        members = reflect::GetMembers(t, f);
    }
    for (const auto& m : members) {
        // References are omitted rather than written as null, so reading the record back leaves
        // those members untouched instead of clearing them.
        if (reflect::FindRefType(m.valueType) || m.valueType.is_pointer()) continue;
        out[m.name] = WriteValue(reflect::GetMemberValue(m, obj));
    }
    return out;
}

}  // namespace

Json WriteValue(const rttr::variant& valueIn) {
    if (!valueIn.is_valid()) return nullptr;
    // Elements seen through a container view arrive as reference wrappers; unless unwrapped, they
    // would match none of the type tests below.
    rttr::variant value = valueIn.get_type().is_wrapper() ? valueIn.extract_wrapped_value() : valueIn;
    rttr::type t = value.get_type();
    if (t == rttr::type::get<bool>()) return value.get_value<bool>();
    if (t == rttr::type::get<std::string>()) return value.get_value<std::string>();
    if (t == rttr::type::get<float>()) return FloatJson(value.get_value<float>(), true);
    if (t == rttr::type::get<double>() || t == rttr::type::get<long double>())
        return FloatJson(value.to_double(), false);
    if (t.is_arithmetic()) {
        // Handled apart because the upper half of the uint64_t range does not fit the int64_t used
        // for the other integers.
        if (t == rttr::type::get<uint64_t>() || t == rttr::type::get<unsigned long long>())
            return value.to_uint64();
        return value.to_int64();
    }
    if (t.is_enumeration()) {
        auto name = t.get_enumeration().value_to_name(value);
        if (!name.empty()) return std::string(name);
        // A value without a registered name, such as a combination of flags, falls back to its
        // number.
        return value.to_int64();
    }
    // Inside a list the null keeps the element's place, so the elements after it keep their
    // indices.
    if (reflect::FindRefType(t) || t.is_pointer()) return nullptr;
    if (t.is_sequential_container()) {
        Json arr = Json::array();
        auto view = value.create_sequential_view();
        for (const auto& e : view) arr.push_back(WriteValue(e));
        return arr;
    }
    if (t.is_associative_container()) {
        auto view = value.create_associative_view();
        // A set has no values to pair with its keys, so it is written as an array.
        if (view.is_key_only_type()) {
            Json arr = Json::array();
            for (const auto& e : view) arr.push_back(WriteValue(e.first));
            return arr;
        }
        Json obj = Json::object();
        for (const auto& e : view) {
            rttr::variant key = e.first.get_type().is_wrapper() ? e.first.extract_wrapped_value() : e.first;
            obj[KeyText(key)] = WriteValue(e.second);
        }
        return obj;
    }
    if (t.is_class()) return WriteRecord(rttr::instance(value));
    return nullptr;
}

}  // namespace engine::serialize
