/*
 * Holds the table of shaders by name and answers lookups of shaders, their declared properties and
 * property ids. The first lookup or registration builds the table with the built-in shaders and
 * their "_Clip" variants. Register then adds to it or rewrites an entry in place, so a Shader
 * pointer obtained from Find stays valid while its declaration may change.
 */
#include "Engine/Render/Shader.h"

#include <map>
#include <memory>
#include "Engine/Reflect/RttrClass.h"

namespace engine {
namespace {

using P = ShaderProperty;
using T = ShaderPropertyType;

// These helpers fill ShaderProperty in field order: name, type, default value, default texture.
// Kinds other than textures get an empty texture name.
P ColorProp(const char* n, Vector4 d = {1, 1, 1, 1}) { return {n, T::Color, d, ""}; }
// The number goes into x, so 0.5 is stored as (0.5, 0, 0, 0).
P FloatProp(const char* n, float d) { return {n, T::Float, {d, 0, 0, 0}, ""}; }
P TexProp(const char* n, const char* d = "white") { return {n, T::Texture, {}, d}; }
P VecProp(const char* n, Vector4 d) { return {n, T::Vector, d, ""}; }

struct Registry {
    // The unique_ptr keeps each Shader at a fixed address, whatever is added to the map later.
    std::map<std::string, std::unique_ptr<Shader>> shaders;
    // Runs while the static inside Shaders() is still being initialised, so it must call its own
    // Add and look into its own map. Going through Shader::Find or Shader::Register here would
    // enter that initialisation again, which is undefined behaviour.
    Registry() {
        Add("Standard",
            {ColorProp("_Color"), TexProp("_MainTex"), FloatProp("_Cutoff", 0.5f),
             FloatProp("_Glossiness", 0.5f), FloatProp("_Metallic", 0.0f), TexProp("_BumpMap", "bump"),
             FloatProp("_BumpScale", 1.0f), ColorProp("_EmissionColor", {0, 0, 0, 1}),
             TexProp("_EmissionMap", "white"), FloatProp("_Mode", 0.0f)});
        Add("Unlit/Color", {ColorProp("_Color")});
        Add("Unlit/Texture", {TexProp("_MainTex")});
        Add("Unlit/Transparent", {TexProp("_MainTex")}, RenderQueue::Transparent);
        Add("Legacy Shaders/Diffuse", {ColorProp("_Color"), TexProp("_MainTex")});
        Add("Sprites/Default", {TexProp("_MainTex"), ColorProp("_Color"), FloatProp("PixelSnap", 0.0f)},
            RenderQueue::Transparent);
        Add("UI/Default",
            {TexProp("_MainTex"), ColorProp("_Color"), FloatProp("_StencilComp", 8.0f),
             FloatProp("_Stencil", 0.0f), FloatProp("_StencilOp", 0.0f),
             FloatProp("_StencilWriteMask", 255.0f), FloatProp("_StencilReadMask", 255.0f),
             FloatProp("_ColorMask", 15.0f), FloatProp("_UseUIAlphaClip", 0.0f)},
            RenderQueue::Transparent);
        Add("Skybox/Procedural",
            {FloatProp("_SunSize", 0.04f), FloatProp("_AtmosphereThickness", 1.0f),
             ColorProp("_SkyTint", {0.5f, 0.5f, 0.5f, 1}),
             ColorProp("_GroundColor", {0.369f, 0.349f, 0.341f, 1}), FloatProp("_Exposure", 1.3f)},
            RenderQueue::Background);
        Add("Particles/Standard Unlit", {TexProp("_MainTex"), ColorProp("_Color")}, RenderQueue::Transparent);
        Add("Legacy Shaders/Particles/Alpha Blended",
            {ColorProp("_TintColor", {0.5f, 0.5f, 0.5f, 0.5f}), TexProp("_MainTex"),
             FloatProp("_InvFade", 1.0f)},
            RenderQueue::Transparent);
        Add("Legacy Shaders/Particles/Additive",
            {ColorProp("_TintColor", {0.5f, 0.5f, 0.5f, 0.5f}), TexProp("_MainTex")},
            RenderQueue::Transparent);
        Add(Shader::kErrorShaderName, {});
        // Clipping variants: the base's properties plus the clip rectangle.
        for (const char* base :
             {"Standard", "Unlit/Color", "Unlit/Texture", "Legacy Shaders/Diffuse", "UI/Default"}) {
            // The bases must have been added above, since at() throws for a missing name.
            // "Unlit/Color_Clip", for example, ends up with five properties: _Color, then _MinX,
            // _MinY, _MaxX and _MaxY. It keeps the base's queue, 2000, while "UI/Default_Clip"
            // keeps 3000.
            const Shader* b = shaders.at(base).get();
            std::vector<ShaderProperty> props = b->properties();
            for (const char* n : {"_MinX", "_MinY", "_MaxX", "_MaxY"}) props.push_back(FloatProp(n, 0.0f));
            Add(std::string(base) + "_Clip", std::move(props), b->renderQueue());
        }
        (void)VecProp;
    }
    Shader* Add(const std::string& name, std::vector<ShaderProperty> props,
                int queue = RenderQueue::Geometry) {
        // A name already present would have its old Shader destroyed by the assignment below;
        // Register avoids this by calling Find first.
        auto& slot = shaders[name];
        slot = std::make_unique<Shader>(name, std::move(props), queue);
        return slot.get();
    }
};

Registry& Shaders() {
    static Registry r;
    return r;
}

}  // namespace

Shader::Shader(std::string name, std::vector<ShaderProperty> properties, int renderQueue)
    : Object(std::move(name)), properties_(std::move(properties)), renderQueue_(renderQueue) {}

Shader* Shader::Find(const std::string& name) {
    auto& s = Shaders().shaders;
    auto it = s.find(name);
    return it == s.end() ? nullptr : it->second.get();
}

Shader* Shader::Register(const std::string& name, std::vector<ShaderProperty> properties, int renderQueue) {
    if (Shader* existing = Find(name)) {
        // Keep the object (materials hold it) and replace its declaration.
        existing->properties_ = std::move(properties);
        // The queue is replaced along with the properties, so leaving out the argument puts an
        // existing shader back to Geometry. Pointers got earlier from FindProperty no longer hold
        // after this.
        existing->renderQueue_ = renderQueue;
        return existing;
    }
    return Shaders().Add(name, std::move(properties), renderQueue);
}

// Not null, because the registry's constructor adds this name and no code here removes entries.
Shader* Shader::ErrorShader() { return Find(kErrorShaderName); }

// The result points into properties_, so it lasts only until the shader is registered again.
const ShaderProperty* Shader::FindProperty(const std::string& name) const {
    for (auto& p : properties_)
        if (p.name == name) return &p;
    return nullptr;
}

int Shader::FindPropertyIndex(const std::string& name) const {
    for (size_t i = 0; i < properties_.size(); ++i)
        if (properties_[i].name == name) return static_cast<int>(i);
    return -1;
}

int Shader::PropertyToID(const std::string& name) {
    static std::map<std::string, int> ids;
    // The size is read before the insertion, so the first name gets 1, the second 2, and 0 is not
    // given out. For a known name emplace inserts nothing and returns the existing entry with its
    // old id.
    auto [it, added] = ids.emplace(name, static_cast<int>(ids.size()) + 1);
    (void)added;
    return it->second;
}

}  // namespace engine

RTTR_REGISTRATION {
    engine::reflect::RttrClass<engine::Shader>("Shader")
        .method("Find", &engine::Shader::Find)
        .property_readonly("renderQueue", &engine::Shader::renderQueue);
}
