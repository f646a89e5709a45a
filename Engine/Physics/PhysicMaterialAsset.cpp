// Physic material files: Assets/Resources/<path>.json with "kind": "physicMaterial".
//   { "kind": "physicMaterial", "dynamicFriction": 0, "staticFriction": 0, "bounciness": 0,
//     "frictionCombine": "Minimum", "bounceCombine": "Average" }
// Colliders name one in scene files: "sharedMaterial": { "asset": "Materials/Frictionless" }.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Engine/Assets/AssetLoaders.h"
#include "Engine/Core/JsonNesting.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/PhysicMaterial.h"

namespace engine {
namespace {

// An absent key counts as success and leaves out untouched, so the field keeps the default
// PhysicMaterial was built with. Only a key that is present with a wrong value fails.
bool ReadCombine(const nlohmann::json& j, const char* key, const std::string& path,
                 PhysicMaterialCombine& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    static const std::pair<const char*, PhysicMaterialCombine> kNames[] = {
        {"Average", PhysicMaterialCombine::Average},
        {"Minimum", PhysicMaterialCombine::Minimum},
        {"Multiply", PhysicMaterialCombine::Multiply},
        {"Maximum", PhysicMaterialCombine::Maximum},
    };
    // A value that isn't a string falls through to the same error as an unknown name. The match is
    // exact, so "minimum" is refused.
    if (it->is_string())
        for (const auto& [name, value] : kNames)
            if (*it == name) {
                out = value;
                return true;
            }
    Log::Error(path + ": /" + key + ": not one of Average, Minimum, Multiply, Maximum");
    return false;
}

bool ReadFraction(const nlohmann::json& j, const char* key, const std::string& path, float& out, float max) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // The range is tested as a double, before the narrowing to float: with max 1, a bounciness of
    // 1.00000001 is refused although it would round to 1.0f.
    if (!it->is_number() || !(it->get<double>() >= 0.0) || it->get<double>() > max) {
        // The cast to int makes the friction limit print as 1000000 rather than 1000000.000000.
        Log::Error(path + ": /" + key + ": a number from 0 to " + std::to_string(static_cast<int>(max)) +
                   " is expected");
        return false;
    }
    out = it->get<float>();
    return true;
}

Object* LoadPhysicMaterial(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Runs on the raw bytes, so a file it reports is turned down before a JSON tree is built.
    const std::string deep =
        JsonNestingError(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!deep.empty()) {
        Log::Error(path + ": /: " + deep);
        return nullptr;
    }
    // The final false turns exceptions off, so a syntax error comes back as a discarded value. The
    // object test matters too: find on an array returns end, so a file holding just [] would load
    // with every default.
    nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(path + ": /: malformed physic material file");
        return nullptr;
    }
    auto* m = new PhysicMaterial(path);
    // The readers write straight into m, and && stops at the first bad key, so a load logs one
    // error at most and may leave m half filled. It is then deleted, never returned.
    bool ok = ReadFraction(j, "dynamicFriction", path, m->dynamicFriction, 1e6f) &&
              ReadFraction(j, "staticFriction", path, m->staticFriction, 1e6f) &&
              ReadFraction(j, "bounciness", path, m->bounciness, 1.0f) &&
              ReadCombine(j, "frictionCombine", path, m->frictionCombine) &&
              ReadCombine(j, "bounceCombine", path, m->bounceCombine);
    if (!ok) {
        delete m;
        return nullptr;
    }
    return m;
}

// Initialising this constant runs the registration during static initialisation, with no explicit
// call.
const bool registered = [] {
    AssetLoaders::RegisterJsonKind("physicMaterial", rttr::type::get<PhysicMaterial>(), LoadPhysicMaterial);
    return true;
}();

}  // namespace
}  // namespace engine
