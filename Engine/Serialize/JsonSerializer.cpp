/*
 * Converts a reflected object to and from JSON member by member; the text functions wrap the value
 * functions. Writing collects the members into an ordered object and dumps it. Reading goes from a
 * nesting check through parsing to ReadMembers, which reports what it cannot convert through a
 * PlainContext.
 */
#include "Engine/Serialize/JsonSerializer.h"

#include "Engine/Core/JsonNesting.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflect/Members.h"
#include "Engine/Reflect/RefTypes.h"
#include "Engine/Serialize/ValueConvert.h"

namespace engine {
namespace {

// Plain JSON: no scene references or assets; problems are warnings.
class PlainContext : public serialize::ValueContext {
public:
    Object* ResolveRef(const serialize::Json&, const rttr::type&, const std::string&) override {
        return nullptr;
    }
    Object* ResolveAsset(const std::string&, const rttr::type&, const std::string&) override {
        return nullptr;
    }
    void Problem(const std::string& path, const std::string& message, bool) override {
        Log::Warning(serialize::ProblemText("JsonSerializer", path, message));
    }
};

}  // namespace

nlohmann::ordered_json JsonSerializer::ToJsonValue(const rttr::instance& obj) {
    // An invalid instance becomes JSON null rather than an empty object, so ToJson returns the
    // text "null" for it.
    if (!obj.is_valid()) return nullptr;
    serialize::Json out = serialize::Json::object();
    rttr::type t = obj.get_derived_type();
    auto members = reflect::GetMembers(t, reflect::MemberFilter::PublicFields());
    // A type with no public fields is queried again with fields switched off. A single public
    // field is enough to keep this second query from running.
    if (members.empty()) {
        reflect::MemberFilter f;
        f.fields = false;
        members = reflect::GetMembers(t, f);
    }
    for (const auto& m : members) {
        if (reflect::FindRefType(m.valueType) || m.valueType.is_pointer()) continue;
        out[m.name] = serialize::WriteValue(reflect::GetMemberValue(m, obj));
    }
    return out;
}

std::string JsonSerializer::ToJson(const rttr::instance& obj, bool pretty) {
    return ToJsonValue(obj).dump(pretty ? 4 : -1);
}

bool JsonSerializer::FromJsonValue(const nlohmann::ordered_json& value, const rttr::instance& obj) {
    if (!value.is_object()) {
        Log::Error("JsonSerializer: expected a JSON object");
        return false;
    }
    PlainContext ctx;
    serialize::ReadMembers(value, obj, &ctx, "", nullptr, false);
    return true;
}

bool JsonSerializer::FromJson(const std::string& text, const rttr::instance& obj) {
    serialize::Json value;
    // The depth is measured on the raw text, before parsing builds a nested value that would then
    // have to be walked.
    if (std::string deep = JsonNestingError(text); !deep.empty()) {
        Log::Error("JsonSerializer: " + deep);
        return false;
    }
    try {
        value = serialize::Json::parse(text);
    } catch (const serialize::Json::exception& e) {
        Log::Error(std::string("JsonSerializer: malformed JSON: ") + e.what());
        return false;
    }
    return FromJsonValue(value, obj);
}

}  // namespace engine
