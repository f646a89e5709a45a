// File form of AnimationCurve. A curve is written as
//   { "keys": [ [t, v], [t, v, inTangent, outTangent], {"time": t, "value": v, ...} ],
//     "preWrapMode": "Clamp", "postWrapMode": "Loop" }
// or just as its list of keys. [t, v] keys get smooth (Auto) tangents. The
// keys are sorted by time on reading; a curve without keys is refused.
#include <cmath>

#include "Engine/Math/AnimationCurve.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/ValueConvert.h"

namespace engine {
namespace {

using serialize::Json;

// Reports through ctx when there is one and returns false, so a reader can refuse its input in a
// single return statement. The message is dropped when ctx is null, but the read still fails.
bool Problem(serialize::ValueContext* ctx, const std::string& path, const std::string& message) {
    if (ctx) ctx->Problem(path, message, false);
    return false;
}

// The type is tested first because get<double>() throws on a string, array or object.
bool Finite(const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// Reads one key in any of its three forms. On false, key may already be partly filled, so the
// caller must drop it, as ReadCurve does.
bool ReadKey(const Json& j, Keyframe& key, serialize::ValueContext* ctx, const std::string& path) {
    if (j.is_array()) {
        if ((j.size() != 2 && j.size() != 4))
            return Problem(ctx, path, "a key is [time, value] or [time, value, inTangent, outTangent]");
        // Every element is checked before the first get<float>(), which would throw on a
        // non-number.
        for (const Json& n : j)
            if (!n.is_number()) return Problem(ctx, path, "key values must be numbers");
        // [1, 5] becomes time 1, value 5 with Auto tangents. [1, 5, 0, 2] adds in tangent 0 and
        // out tangent 2 and keeps the tangent mode set by the Keyframe constructor.
        key = Keyframe(j[0].get<float>(), j[1].get<float>());
        if (j.size() == 4) {
            key.inTangent = j[2].get<float>();
            key.outTangent = j[3].get<float>();
        } else {
            key.tangentMode = TangentMode::Auto;
        }
        return Finite(j[0]) && Finite(j[1]) ? true : Problem(ctx, path, "key time and value must be finite");
    }
    if (!j.is_object() || !j.contains("time") || !j.contains("value"))
        return Problem(ctx, path, "a key needs \"time\" and \"value\"");
    // Starts from a default Keyframe, so members the object leaves out keep their defaults.
    // ReadMembers fills the copy inside the variant, which is then taken out into key.
    rttr::variant v = Keyframe();
    serialize::ReadMembers(j, rttr::instance(v), ctx, path, nullptr, true);
    key = v.get_value<Keyframe>();
    if (!std::isfinite(key.time) || !std::isfinite(key.value))
        return Problem(ctx, path, "key time and value must be finite");
    // Auto applies only when the object says nothing about tangents. A key that gives just
    // outTangent is left as ReadMembers filled it.
    if (!j.contains("inTangent") && !j.contains("outTangent") && !j.contains("tangentMode"))
        key.tangentMode = TangentMode::Auto;
    return true;
}

// Assigns value only as its last step, so a refused curve leaves the caller's value as it was.
bool ReadCurve(const Json& json, rttr::variant& value, serialize::ValueContext* ctx,
               const std::string& path) {
    // Points at the list itself, or at the "keys" member of an object. keysPath moves along with
    // it, so a bad third key is reported at ".../keys/2" in the object form and ".../2" in the
    // list form.
    const Json* keys = &json;
    std::string keysPath = path;
    if (json.is_object()) {
        auto it = json.find("keys");
        if (it == json.end()) return Problem(ctx, path, "a curve needs \"keys\"");
        keys = &*it;
        keysPath = path + "/keys";
        // An unknown field is reported but does not stop the read, unlike the other problems here.
        for (auto m = json.begin(); m != json.end(); ++m)
            if (m.key() != "keys" && m.key() != "preWrapMode" && m.key() != "postWrapMode" && ctx)
                ctx->Problem(path + "/" + m.key(), "unknown field '" + m.key() + "' on 'AnimationCurve'",
                             true);
    } else if (!json.is_array()) {
        return Problem(ctx, path, "expected a curve: {\"keys\": [...]} or a list of keys");
    }
    if (!keys->is_array()) return Problem(ctx, keysPath, "expected a list of keys");
    if (keys->empty()) return Problem(ctx, keysPath, "a curve needs at least one key");
    std::vector<Keyframe> read;
    // One bad key refuses the whole curve; no shortened curve is returned.
    for (size_t i = 0; i < keys->size(); ++i) {
        Keyframe k;
        if (!ReadKey((*keys)[i], k, ctx, keysPath + "/" + std::to_string(i))) return false;
        read.push_back(k);
    }
    AnimationCurve curve(std::move(read));
    if (json.is_object()) {
        for (const char* name : {"preWrapMode", "postWrapMode"}) {
            auto it = json.find(name);
            if (it == json.end()) continue;
            // This value gives the variant its WrapMode type. It is no default for a missing mode:
            // that case has already moved on and keeps what the AnimationCurve constructor set.
            rttr::variant mode = WrapMode::ClampForever;
            if (!serialize::ReadValue(*it, mode, rttr::type::get<WrapMode>(), ctx, path + "/" + name))
                return false;
            (std::string(name) == "preWrapMode" ? curve.preWrapMode : curve.postWrapMode) =
                mode.get_value<WrapMode>();
        }
    }
    value = curve;
    return true;
}

}  // namespace
}  // namespace engine

// ReadKey and ReadCurve look for some of these field names as literal strings, so a name changed
// here must be changed there too. Registering ReadCurve is what lets a bare list of keys stand for
// a curve.
RTTR_REGISTRATION {
    using namespace engine;
    using namespace engine::reflect;
    rttr::registration::enumeration<WrapMode>("WrapMode")(
        rttr::value("Once", WrapMode::Once), rttr::value("Loop", WrapMode::Loop),
        rttr::value("PingPong", WrapMode::PingPong), rttr::value("Clamp", WrapMode::Clamp),
        rttr::value("ClampForever", WrapMode::ClampForever));
    rttr::registration::enumeration<TangentMode>("TangentMode")(rttr::value("Free", TangentMode::Free),
                                                                rttr::value("Auto", TangentMode::Auto));
    Class<Keyframe>("Keyframe")
        .Constructible()
        .Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent)
        .Field("tangentMode", &Keyframe::tangentMode);
    Class<AnimationCurve>("AnimationCurve")
        .Constructible()
        .Field("keys", &AnimationCurve::keys)
        .Field("preWrapMode", &AnimationCurve::preWrapMode)
        .Field("postWrapMode", &AnimationCurve::postWrapMode);
    serialize::RegisterValueReader(rttr::type::get<AnimationCurve>(), &ReadCurve);
}
