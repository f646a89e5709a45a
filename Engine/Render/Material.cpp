/*
 * Resolves named material values: the material's own value comes first, then the shader's declared
 * default, then zero. Textures skip the shader step and end in null. Every setter raises version_,
 * which lets a reader notice changes by comparing numbers. Texture scale and offset share one
 * vector, stored under the texture's name plus "_ST". A MaterialPropertyBlock looks in its own
 * maps alone.
 */
#include "Engine/Render/Material.h"

#include "Engine/Reflect/RttrClass.h"

namespace engine {

// If "Standard" is not found, the null goes through set_shader and ends as the error shader.
Material::Material() : Material(Shader::Find("Standard")) {}

Material::Material(Shader* shader) : Object("New Material") { set_shader(shader); }

// The value maps are copied, but the shader and textures they refer to are shared with the source.
// The version is not carried over: it starts at 1 and reaches 3 through set_shader and the copy.
Material* Material::Clone(const Material& source) {
    auto* m = new Material(source.shader());
    m->set_name(source.name());
    m->CopyPropertiesFromMaterial(source);
    return m;
}

Material* Material::Default() {
    // The reference is bound to a heap object, so no destructor runs for it at program exit.
    static auto& def = *new Ref<Material>();  // lives for the whole run
    if (!def) {
        auto* m = new Material(Shader::Find("Standard"));
        m->set_name("Default-Material");
        def = Ref<Material>(m);
    }
    return def.get();
}

// Values already set stay when the shader changes, including names the new shader does not
// declare.
void Material::set_shader(Shader* s) {
    shader_ = Ref<Shader>(s ? s : Shader::ErrorShader());
    ++version_;
}

bool Material::HasProperty(const std::string& name) const {
    if (Shader* s = shader(); s && s->FindProperty(name)) return true;
    // A stored key is enough, even when its texture reference is null.
    return vectors_.count(name) || floats_.count(name) || textures_.count(name);
}

void Material::SetColor(const std::string& name, const Color& c) { SetVector(name, Vector4(c)); }
Color Material::GetColor(const std::string& name) const { return Color(GetVector(name)); }

void Material::SetVector(const std::string& name, const Vector4& v) {
    vectors_[name] = v;
    ++version_;
}

Vector4 Material::GetVector(const std::string& name) const {
    if (auto it = vectors_.find(name); it != vectors_.end()) return it->second;
    if (Shader* s = shader())
        if (auto* p = s->FindProperty(name)) return p->defaultValue;
    return {};
}

void Material::SetFloat(const std::string& name, float v) {
    floats_[name] = v;
    ++version_;
}

float Material::GetFloat(const std::string& name) const {
    if (auto it = floats_.find(name); it != floats_.end()) return it->second;
    // Shader defaults are held as vectors; a float's default is the x component.
    if (Shader* s = shader())
        if (auto* p = s->FindProperty(name)) return p->defaultValue.x;
    return 0.0f;
}

void Material::SetTexture(const std::string& name, Texture* t) {
    textures_[name] = Ref<Texture>(t);
    ++version_;
}

Texture* Material::GetTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.TryGet();
}

void Material::SetTextureOffset(const std::string& name, const Vector2& o) {
    // The count check keeps operator[] from inserting a zero vector, which would mean scale 0.
    // Offset (0.5, 0) on a fresh material stores (1, 1, 0.5, 0).
    Vector4 st = vectors_.count(name + "_ST") ? vectors_[name + "_ST"] : Vector4(1, 1, 0, 0);
    st.z = o.x;
    st.w = o.y;
    SetVector(name + "_ST", st);
}

Vector2 Material::GetTextureOffset(const std::string& name) const {
    auto it = vectors_.find(name + "_ST");
    return it == vectors_.end() ? Vector2() : Vector2(it->second.z, it->second.w);
}

void Material::SetTextureScale(const std::string& name, const Vector2& sc) {
    // Starts from the stored vector so that the offset survives: scale (2, 3) on (1, 1, 0.5, 0)
    // gives (2, 3, 0.5, 0).
    Vector4 st = vectors_.count(name + "_ST") ? vectors_[name + "_ST"] : Vector4(1, 1, 0, 0);
    st.x = sc.x;
    st.y = sc.y;
    SetVector(name + "_ST", st);
}

Vector2 Material::GetTextureScale(const std::string& name) const {
    auto it = vectors_.find(name + "_ST");
    return it == vectors_.end() ? Vector2(1, 1) : Vector2(it->second.x, it->second.y);
}

void Material::EnableKeyword(const std::string& k) {
    // Enabling a keyword twice stores it once, yet the version still rises.
    keywords_.insert(k);
    ++version_;
}

void Material::DisableKeyword(const std::string& k) {
    keywords_.erase(k);
    ++version_;
}

int Material::renderQueue() const {
    // 0 is a valid explicit queue; any negative value defers to the shader.
    if (renderQueue_ >= 0) return renderQueue_;
    Shader* s = shader();
    return s ? s->renderQueue() : RenderQueue::Geometry;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    shader_ = other.shader_;
    vectors_ = other.vectors_;
    floats_ = other.floats_;
    textures_ = other.textures_;
    keywords_ = other.keywords_;
    renderQueue_ = other.renderQueue_;
    // Raises this material's own number instead of taking the other's, which might equal one a
    // reader has already seen. The name is left alone.
    ++version_;
}

// An unset name reads as zero here, the same as a stored zero; look in the public maps to tell
// them apart.
Color MaterialPropertyBlock::GetColor(const std::string& name) const { return Color(GetVector(name)); }
Vector4 MaterialPropertyBlock::GetVector(const std::string& name) const {
    auto it = vectors.find(name);
    return it == vectors.end() ? Vector4() : it->second;
}
float MaterialPropertyBlock::GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}
Texture* MaterialPropertyBlock::GetTexture(const std::string& name) const {
    auto it = textures.find(name);
    return it == textures.end() ? nullptr : it->second.TryGet();
}

}  // namespace engine

RTTR_REGISTRATION {
    using engine::Material;
    engine::reflect::RttrClass<Material>("Material")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("renderQueue", &Material::renderQueue, &Material::set_renderQueue);
}
