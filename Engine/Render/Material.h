#pragma once
// A material: a shader plus named property values (colours and vectors share
// one store, as do floats and ints), enabled keywords and a render queue.
// Getters of unset properties fall back to the shader's declared default
// (zero/null when the shader does not declare the property either).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector4.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"

namespace engine {

// A material: a shader with named property values.
class Material : public Object {
    RTTR_ENABLE(Object)
public:
    // A material on "Standard".
    Material();
    // A null shader is replaced by the error shader.
    explicit Material(Shader* shader);
    // A new material with the shader, values, keywords and queue of `source`
    // (the same name). This is how per-renderer instances are made.
    static Material* Clone(const Material& source);
    // The material renderers fall back to ("Default-Material", "Standard").
    static Material* Default();

    Shader* shader() const { return shader_.TryGet(); }
    void set_shader(Shader* s);

    // "_Color".
    Color color() const { return GetColor("_Color"); }
    void set_color(const Color& c) { SetColor("_Color", c); }
    // "_MainTex" and its scale/offset ("_MainTex_ST": scale xy, offset zw).
    Texture* mainTexture() const { return GetTexture("_MainTex"); }
    void set_mainTexture(Texture* t) { SetTexture("_MainTex", t); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void set_mainTextureOffset(const Vector2& o) { SetTextureOffset("_MainTex", o); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void set_mainTextureScale(const Vector2& s) { SetTextureScale("_MainTex", s); }

    // Declared by the shader, or given a value on this material.
    bool HasProperty(const std::string& name) const;

    void SetColor(const std::string& name, const Color& c);
    Color GetColor(const std::string& name) const;
    void SetVector(const std::string& name, const Vector4& v);
    Vector4 GetVector(const std::string& name) const;
    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name) const;
    void SetInt(const std::string& name, int v) { SetFloat(name, static_cast<float>(v)); }
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    void SetTexture(const std::string& name, Texture* t);
    Texture* GetTexture(const std::string& name) const;
    void SetTextureOffset(const std::string& name, const Vector2& o);
    Vector2 GetTextureOffset(const std::string& name) const;
    void SetTextureScale(const std::string& name, const Vector2& s);
    Vector2 GetTextureScale(const std::string& name) const;

    void EnableKeyword(const std::string& k);
    void DisableKeyword(const std::string& k);
    bool IsKeywordEnabled(const std::string& k) const { return keywords_.count(k) != 0; }
    std::vector<std::string> shaderKeywords() const { return {keywords_.begin(), keywords_.end()}; }
    void set_shaderKeywords(const std::vector<std::string>& k) {
        keywords_ = {k.begin(), k.end()};
        ++version_;
    }

    // -1 means "the shader's queue".
    int renderQueue() const;
    void set_renderQueue(int q) {
        renderQueue_ = q;
        ++version_;
    }

    // Copies values, keywords and queue from `other` (the shader too).
    void CopyPropertiesFromMaterial(const Material& other);

    // Values set on this material, for the GL backend (colours and vectors in vectors()).
    const std::map<std::string, Vector4>& vectors() const { return vectors_; }
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Ref<Texture>>& textures() const { return textures_; }
    // Increases on every change.
    std::uint64_t version() const { return version_; }

private:
    Ref<Shader> shader_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, float> floats_;
    std::map<std::string, Ref<Texture>> textures_;
    std::set<std::string> keywords_;
    int renderQueue_ = -1;
    std::uint64_t version_ = 1;
};

// Per-draw overrides of material values (colours/vectors, floats, textures)
// that leave the material itself shared.
class MaterialPropertyBlock {
public:
    void SetColor(const std::string& name, const Color& c) { vectors[name] = Vector4(c); }
    Color GetColor(const std::string& name) const;
    void SetVector(const std::string& name, const Vector4& v) { vectors[name] = v; }
    Vector4 GetVector(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats[name] = v; }
    float GetFloat(const std::string& name) const;
    void SetTexture(const std::string& name, Texture* t) { textures[name] = Ref<Texture>(t); }
    Texture* GetTexture(const std::string& name) const;
    void Clear() {
        vectors.clear();
        floats.clear();
        textures.clear();
    }
    bool isEmpty() const { return vectors.empty() && floats.empty() && textures.empty(); }

    std::map<std::string, Vector4> vectors;
    std::map<std::string, float> floats;
    std::map<std::string, Ref<Texture>> textures;
};

}  // namespace engine
