// Material files: Assets/Resources/<path>.json with "kind": "material".
//   { "kind": "material", "shader": "Standard",
//     "colors": { "_Color": [1, 0.5, 0, 1], "_EmissionColor": [0, 0, 0] },
//     "floats": { "_Glossiness": 0.3 }, "textures": { "_MainTex": "Textures/Grid" } }
#include <nlohmann/json.hpp>

#include "Engine/Assets/AssetLoaders.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/JsonNesting.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"

namespace engine {
namespace {

// Takes three or four numbers: [1, 0.5, 0] gets alpha 1. A shorter array or another kind of value
// gives opaque black, while an element that is not a number throws, which LoadMaterial catches.
Color ReadColor(const nlohmann::json& v) {
    Color c(0, 0, 0, 1);
    if (!v.is_array() || v.size() < 3) return c;
    c.r = v[0].get<float>();
    c.g = v[1].get<float>();
    c.b = v[2].get<float>();
    if (v.size() > 3) c.a = v[3].get<float>();
    return c;
}

Object* LoadMaterial(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Nesting is checked on the raw text, before the parser builds anything from it.
    const std::string deep =
        JsonNestingError(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!deep.empty()) {
        Log::Error(path + ": /: " + deep);
        return nullptr;
    }
    // The last argument turns exceptions off, so bad text yields a discarded value, tested below.
    nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(path + ": /: malformed material file");
        return nullptr;
    }
    std::string shaderName = "Standard";
    if (auto it = j.find("shader"); it != j.end()) {
        if (it->is_string())
            shaderName = it->get<std::string>();
        else
            Log::Error(path + ": /shader: not a text; the Standard shader is used");
    }
    // A null shader does not stop the load: the Material constructor puts the error shader in its
    // place, and the values are still read.
    Shader* shader = Shader::Find(shaderName);
    if (!shader) Log::Error(path + ": /shader: no shader named '" + shaderName + "'");
    auto* m = new Material(shader);
    // A throw leaves this whole block. Values set before it stay, but a bad colour element means
    // that floats and textures are not read at all.
    try {
        if (auto it = j.find("colors"); it != j.end() && it->is_object())
            for (auto& [name, v] : it->items()) m->SetColor(name, ReadColor(v));
        // Entries that are not numbers are passed over without a log line.
        if (auto it = j.find("floats"); it != j.end() && it->is_object())
            for (auto& [name, v] : it->items())
                if (v.is_number()) m->SetFloat(name, v.get<float>());
        if (auto it = j.find("textures"); it != j.end() && it->is_object())
            for (auto& [name, v] : it->items()) {
                if (!v.is_string()) continue;
                // A texture that cannot be loaded leaves the property unset, so GetTexture returns
                // null for it.
                if (auto* t = Resources::Load<Texture2D>(v.get<std::string>())) {
                    m->SetTexture(name, t);
                } else {
                    Log::Warning(path + ": /textures/" + name + ": texture '" + v.get<std::string>() +
                                 "' not found");
                }
            }
    } catch (const nlohmann::json::exception& e) {
        Log::Error(path + ": malformed material value: " + e.what());
    }
    // Also reached after a malformed value, so the caller gets a partly filled material rather
    // than null.
    return m;
}

// The constant exists for its side effect: initialising it at program start registers the loader
// for the "material" kind.
const bool registered = [] {
    AssetLoaders::RegisterJsonKind("material", rttr::type::get<Material>(), LoadMaterial);
    return true;
}();

}  // namespace
}  // namespace engine
