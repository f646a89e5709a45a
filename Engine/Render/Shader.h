#pragma once
// A shader is found by name; the GL backend maps each name to its program.
// A shader declares its properties (name, kind, default), which is what
// Material::HasProperty answers from.
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Math/Vector4.h"

namespace engine {

enum class ShaderPropertyType { Color, Vector, Float, Range, Texture, Int };

// A property a shader declares.
struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    // Default for colour/vector/float kinds (a float uses x).
    Vector4 defaultValue;
    // Default texture name for texture kinds ("white", "black", "bump").
    std::string defaultTexture = "white";
};

// Render queue values.
namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
}  // namespace RenderQueue

// A shader found by name.
class Shader : public Object {
    RTTR_ENABLE(Object)
public:
    Shader(std::string name, std::vector<ShaderProperty> properties, int renderQueue = RenderQueue::Geometry);

    // Built-in names: "Standard", "Unlit/Color", "Unlit/Texture", "Unlit/Transparent",
    // "Sprites/Default", "UI/Default", "Skybox/Procedural", "Particles/Standard Unlit",
    // "Legacy Shaders/Diffuse", "Legacy Shaders/Particles/Alpha Blended",
    // "Hidden/InternalErrorShader", plus any registered with Register. Null when unknown.
    static Shader* Find(const std::string& name);
    // Adds (or replaces the declaration of) a shader; returns it. Games use this
    // for their own variants (e.g. clipping variants of the UI shaders).
    static Shader* Register(const std::string& name, std::vector<ShaderProperty> properties,
                            int renderQueue = RenderQueue::Geometry);
    // The magenta shader a backend draws with when a material has no usable shader.
    static Shader* ErrorShader();
    static constexpr const char* kErrorShaderName = "Hidden/InternalErrorShader";

    const std::vector<ShaderProperty>& properties() const { return properties_; }
    const ShaderProperty* FindProperty(const std::string& name) const;
    int FindPropertyIndex(const std::string& name) const;
    int GetPropertyCount() const { return static_cast<int>(properties_.size()); }
    int renderQueue() const { return renderQueue_; }
    bool isSupported() const { return true; }

    // Global property ids (stable per name within a run).
    static int PropertyToID(const std::string& name);

private:
    std::vector<ShaderProperty> properties_;
    int renderQueue_;
};

}  // namespace engine
