/*
 * Prepares the GL state that a draw depends on: the program, its uniforms and textures, blending
 * and depth writes. BindMaterial chooses the lit program, the unlit one or the magenta fallback,
 * and calls SetLights for a lit one. The draw path then calls SetModel to add the matrices to that
 * same program. SceneLitVariant condenses the scene's lights and fog into a program variant, and
 * has to count lights by the same rules as SetLights.
 */
#include "Engine/Render/GL/GLBackend.h"
#include "Engine/Render/GL/GLBackendInternal.h"
#include "Engine/Render/GL/GLClip.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Transform.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/RenderSettings.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"

// The GL state of a draw: the material's program, uniforms and textures, the
// scene's lights and the model matrix.

namespace engine::gl {
namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

Color ToColor(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// Materials whose shader family is drawn without lighting.
bool IsUnlitFamily(const std::string& name) {
    // The legacy particle prefix is listed on its own, so other "Legacy Shaders/" names can still
    // be lit.
    return StartsWith(name, "Unlit/") || StartsWith(name, "Sprites/") || StartsWith(name, "UI/") ||
           StartsWith(name, "Particles/") || StartsWith(name, "Legacy Shaders/Particles/") ||
           StartsWith(name, "Skybox/") || StartsWith(name, "Hidden/");
}

}  // namespace

void SetColor(GLProgram& p, const char* name, const Color& c) {
    GLint loc = p.Uniform(name);
    if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
}

// Makes the material's program current and returns it with the blend kind. Callers that need other
// blending or another texture must set them after this call.
GLBackend::Bound GLBackend::BindMaterial(Material* material, const MaterialPropertyBlock* block,
                                         const Color& tint, bool allowLit) {
    Bound b;
    Shader* shader = material ? material->shader() : nullptr;
    bool magenta = false;
    if (!shader || shader->name() == Shader::kErrorShaderName) {
        magenta = true;
        ReportOnce("GL: material '" + (material ? material->name() : std::string("null")) +
                   "' has no usable shader; drawn magenta");
    }
    Texture* mainTex = nullptr;
    if (!magenta) {
        mainTex = material->GetTexture("_MainTex");
        // An entry in the block wins even when it yields null, in which case the material's own
        // texture is not used.
        if (block) {
            auto it = block->textures.find("_MainTex");
            if (it != block->textures.end()) mainTex = it->second.TryGet();
        }
        auto lost = material->textures().find("_MainTex");
        // A reference that is set but yields no texture counts as lost, whereas an empty or absent
        // one simply draws white.
        if (!mainTex && lost != material->textures().end() && !lost->second.IsEmpty()) {
            magenta = true;
            ReportOnce("GL: material '" + material->name() + "' lost its texture _MainTex; drawn magenta");
        }
    }
    const std::string name = shader ? shader->name() : std::string();
    // LitProgram is asked only when lighting applies, so unlit draws do not trigger a build. If it
    // returns null, the draw falls back to the unlit program.
    GLProgram* litProgram = allowLit && !magenta && !IsUnlitFamily(name) ? LitProgram() : nullptr;
    const bool lit = litProgram != nullptr;
    GLProgram& p = lit ? *litProgram : unlit_;
    glUseProgram(p.id());
    b.program = &p;
    bound_ = &p;

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, magenta ? white_ : TextureFor(mainTex));
    glUniform1i(p.Uniform("_MainTex"), 0);
    glUniform1f(p.Uniform("uAlphaOnly"), 0.0f);
    ApplyClip(p, magenta ? nullptr : material);
    // Returns early because the material may be null from here on. The result keeps both blend
    // flags false, so the draw counts as opaque.
    if (magenta) {
        SetColor(p, "_Color", Color::magenta * tint);
        glUniform4f(p.Uniform("_MainTex_ST"), 1, 1, 0, 0);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        return b;
    }

    // Looks in the property block first, then the material, then takes the fallback.
    auto vec = [&](const char* n, const Color& fallback) -> Color {
        if (block) {
            auto it = block->vectors.find(n);
            if (it != block->vectors.end()) return ToColor(it->second);
        }
        return material->HasProperty(n) ? material->GetColor(n) : fallback;
    };
    Color color = vec("_Color", Color::white);
    // _TintColor is read only when the material has no _Color. It is doubled so that 0.5 grey is
    // neutral: 0.5 * 2 = 1.
    if (!material->HasProperty("_Color") && material->HasProperty("_TintColor")) {
        Color t = vec("_TintColor", Color::white);
        color = Color(t.r * 2, t.g * 2, t.b * 2, t.a * 2);
    }
    SetColor(p, "_Color", color * tint);
    if (lit) {
        SetColor(p, "_EmissionColor", vec("_EmissionColor", Color::black));
        SetLights(p);
    }
    Vector2 scale = material->mainTextureScale(), offset = material->mainTextureOffset();
    // A scale of zero on both axes would stretch one texel over the surface, so it is read as 1;
    // (0, 1) is kept as given.
    if (scale.x == 0 && scale.y == 0) scale = {1, 1};
    glUniform4f(p.Uniform("_MainTex_ST"), scale.x, scale.y, offset.x, offset.y);

    // A queue of 2500 still counts as opaque, and 2501 is the first transparent one.
    b.transparent = material->renderQueue() > 2500;
    b.additive = name.find("Additive") != std::string::npos;
    if (b.transparent || b.additive) {
        glEnable(GL_BLEND);
        // Adds the source, weighted by its alpha, to what is there, so overlapping additive draws
        // do not depend on their order.
        if (b.additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        // Set explicitly, because the previous draw may have left blending on and depth writes
        // off.
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    return b;
}

LitVariant GLBackend::SceneLitVariant() {
    // The same lights SetLights passes: up to 4 directional, 8 others.
    LitVariant v;
    v.directionalLights = 0;
    v.pointLights = false;
    for (Light* l : Light::All()) {
        if (!l->transform()) continue;
        // A fifth directional light leaves the count at 4. Lights of other types just raise one
        // flag; their number reaches the shader through uPointCount.
        if (l->type == LightType::Directional)
            v.directionalLights = std::min(v.directionalLights + 1, 4);
        else
            v.pointLights = true;
    }
    const float mode = RenderSettings::fog() ? static_cast<float>(RenderSettings::fogMode()) : 0.0f;
    // Cutting halfway between whole numbers avoids exact float comparison: 2.0 lies between 1.5
    // and 2.5 and gives 2. With fog off the mode is 0.
    v.fogMode = mode < 0.5f ? 0 : mode < 1.5f ? 1 : mode < 2.5f ? 2 : 3;
    return v;
}

// Requires p to be the program in use. BindMaterial calls it at each lit bind, so changes to
// lights or fog reach the next draw.
void GLBackend::SetLights(GLProgram& p) {
    Color amb = RenderSettings::ambientLight() * RenderSettings::ambientIntensity();
    glUniform3f(p.Uniform("uAmbient"), amb.r, amb.g, amb.b);
    // Room for 4 directions and colours of 3 floats, and for 8 positions of 4 floats with colours
    // of 3.
    float dirDir[12] = {}, dirCol[12] = {}, ptPos[32] = {}, ptCol[24] = {};
    int nd = 0, np = 0;
    for (Light* l : Light::All()) {
        if (!l->transform()) continue;
        Color c = l->color * l->intensity;
        // Lights past the limits are dropped in list order. A fifth directional light fails both
        // tests, so it does not take a point slot.
        if (l->type == LightType::Directional && nd < 4) {
            Vector3 f = l->transform()->forward();
            dirDir[nd * 3] = f.x, dirDir[nd * 3 + 1] = f.y, dirDir[nd * 3 + 2] = f.z;
            dirCol[nd * 3] = c.r, dirCol[nd * 3 + 1] = c.g, dirCol[nd * 3 + 2] = c.b;
            ++nd;
        } else if (l->type != LightType::Directional && np < 8) {
            Vector3 pos = l->transform()->position();
            ptPos[np * 4] = pos.x, ptPos[np * 4 + 1] = pos.y, ptPos[np * 4 + 2] = pos.z,
                       ptPos[np * 4 + 3] = l->range;
            ptCol[np * 3] = c.r, ptCol[np * 3 + 1] = c.g, ptCol[np * 3 + 2] = c.b;
            ++np;
        }
    }
    glUniform1i(p.Uniform("uPointCount"), np);
    if (nd) {
        glUniform3fv(p.Uniform("uDirDirection"), nd, dirDir);
        glUniform3fv(p.Uniform("uDirColor"), nd, dirCol);
    }
    if (np) {
        glUniform4fv(p.Uniform("uPointPosRange"), np, ptPos);
        glUniform3fv(p.Uniform("uPointColor"), np, ptCol);
    }
    // The sun's shadow (the sampler always reads a depth texture) and the fog.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_.texture(shadowOn_));
    // Unit 0 is made active again because later texture binds, such as the next mesh upload or
    // material, expect it.
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(p.Uniform("uShadowMap"), 1);
    glUniform1f(p.Uniform("uShadowOn"), shadowOn_ ? 1.0f : 0.0f);
    if (shadowOn_) {
        glUniformMatrix4fv(p.Uniform("uShadowMatrix"), 1, GL_FALSE, shadow_.matrix().data());
        glUniform1f(p.Uniform("uShadowStrength"), shadow_.strength());
    }
    // Packs start distance, end distance and mode into one vector, with mode 0 standing for no
    // fog.
    glUniform3f(p.Uniform("uFog"), RenderSettings::fogStartDistance(), RenderSettings::fogEndDistance(),
                RenderSettings::fog() ? static_cast<float>(RenderSettings::fogMode()) : 0.0f);
    glUniform1f(p.Uniform("uFogDensity"), RenderSettings::fogDensity());
    SetColor(p, "uFogColor", RenderSettings::fogColor());
    glUniform3f(p.Uniform("uEye"), eye_.x, eye_.y, eye_.z);
}

void GLBackend::SetModel(GLProgram& p, const Matrix4x4& model) {
    glUniformMatrix4fv(p.Uniform("uModel"), 1, GL_FALSE, model.data());
    glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, viewProj_.data());
    GLint nm = p.Uniform("uNormalMatrix");
    // Programs without a normal matrix skip the inversion.
    if (nm >= 0) {
        // The inverse transpose keeps normals perpendicular under uneven scale: a model scaled by
        // (2, 1, 1) scales their x by 0.5.
        Matrix4x4 it = model.inverse().transpose();
        float m3[9];
        // Copies the upper-left 3 by 3 part column by column, so column 1, row 2 moves from index
        // 6 to index 5.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) m3[c * 3 + r] = it.m[c * 4 + r];
        glUniformMatrix3fv(nm, 1, GL_FALSE, m3);
    }
}

}  // namespace engine::gl
