/*
 * Draws the scene with OpenGL. RenderFrame clears the screen and calls RenderCamera for each
 * camera, which binds a target, clears it, sorts the visible renderers and passes each to the draw
 * method for its type. Those methods call BindMaterial first, to pick a program and set GL state,
 * then draw a stored mesh or send freshly built vertices through DrawStream. viewProj_ carries the
 * camera's matrix to SetModel, so it must be set before anything is drawn. Image effects add a
 * detour through a temporary target. A current GL context is needed throughout, from construction
 * to destruction.
 */
#include "Engine/Render/GL/GLBackend.h"
#include "Engine/Render/GL/GLClip.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/RenderSettings.h"
#include "Engine/Render/RenderTexture.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/ScreenCapture.h"
#include "Engine/Render/SortingLayer.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Render/Texture.h"

namespace engine::gl {
namespace {

// Searching backwards from position 0 can only match at the very start, so "UI/Default" has the
// prefix "UI/" but "MyUI/Default" does not.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

void SetColor(GLProgram& p, const char* name, const Color& c) {
    // The location is -1 when the linked program has no active uniform of that name; such a colour
    // is skipped.
    GLint loc = p.Uniform(name);
    if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
}

Color ToColor(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// Materials whose shader family is drawn without lighting.
bool IsUnlitFamily(const std::string& name) {
    return StartsWith(name, "Unlit/") || StartsWith(name, "Sprites/") || StartsWith(name, "UI/") ||
           StartsWith(name, "Particles/") || StartsWith(name, "Legacy Shaders/Particles/") ||
           StartsWith(name, "Skybox/") || StartsWith(name, "Hidden/");
}

int QueueOf(Material* m) {
    // A renderer without a material sorts with the opaque geometry.
    if (!m) return RenderQueue::Geometry;
    return m->renderQueue();
}

}  // namespace

// Builds the four programs, then the shared GL objects. The && chain stops at the first failure,
// so error_ names that program, and with ok_ false none of the buffers or textures below exist.
GLBackend::GLBackend() {
    std::string err;
    auto build = [&](GLProgram& p, ProgramKind k, const char* what) {
        if (p.Build(GLProgram::VertexSource(k), GLProgram::FragmentSource(k), err)) return true;
        error_ = std::string("GL: the ") + what + " program does not build: " + err;
        return false;
    };
    ok_ = build(lit_, ProgramKind::Lit, "lit") && build(unlit_, ProgramKind::Unlit, "unlit") &&
          build(sky_, ProgramKind::Sky, "sky") && build(blit_, ProgramKind::Blit, "blit");
    if (!ok_) return;

    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &streamIbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    SetVertexLayout();
    // The index buffer binding is stored in the bound vertex array, so DrawStream gets it back
    // just by binding streamVao_.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);

    // Two triangles over the whole target, uv 0..1.
    GLVertex q[6];
    const float xy[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 6; ++i) {
        q[i].x = xy[i][0], q[i].y = xy[i][1];
        // Maps clip space to texture space: -1 becomes 0 and +1 becomes 1.
        q[i].u = (xy[i][0] + 1) * 0.5f, q[i].v = (xy[i][1] + 1) * 0.5f;
    }
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof q, q, GL_STATIC_DRAW);
    SetVertexLayout();
    glBindVertexArray(0);

    // One white texel stands in for a missing texture: multiplying by it leaves the material and
    // vertex colours unchanged.
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The default minifying filter expects mipmaps, and without them this single-level texture
    // would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Only the name is made here; Blit gives it storage when the screen is used as a source.
    glGenTextures(1, &screenCopy_);
}

GLBackend::~GLBackend() {
    // Unregister first, so that Graphics does not keep a pointer to a destroyed backend.
    if (Graphics::backend() == this) Graphics::SetBackend(nullptr);
    if (!ok_) return;
    glDeleteVertexArrays(1, &streamVao_);
    glDeleteBuffers(1, &streamVbo_);
    glDeleteBuffers(1, &streamIbo_);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &screenCopy_);
}

void GLBackend::SetScreenSize(int width, int height) {
    // A minimised window may report 0; at least one pixel keeps the later projection and buffer
    // sizes valid.
    screenW_ = std::max(width, 1);
    screenH_ = std::max(height, 1);
}

void GLBackend::ReportOnce(const std::string& line) {
    // The whole message is the key, so a fault that recurs every frame is logged once, while the
    // same fault on a differently named material still gets its own line.
    if (reported_.insert(line).second) Log::Error(line);
}

GLuint GLBackend::TextureFor(Texture* texture) {
    if (!texture) return white_;
    GLuint t = resources_.TextureFor(*texture);
    return t ? t : white_;
}

// Draws one whole frame. The statistics restart here, and drawing done later, such as
// DrawScreenTriangles, adds to the same counts until the next call.
void GLBackend::RenderFrame() {
    stats_ = {};
    // Runs on every 120th frame only.
    if (++frame_ % 120 == 0) resources_.Collect();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenW_, screenH_);
    // glClear obeys the scissor box and the depth mask, so both are reset to let the clear reach
    // the whole screen. Areas that no camera covers stay black.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // A copy, so that sorting leaves the shared camera list in its own order.
    std::vector<Camera*> cams = Camera::allCameras();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        bool at = !a->targetTexture.IsNull(), bt = !b->targetTexture.IsNull();
        // Cameras that draw into textures go first, so screen cameras can show those textures in
        // the same frame. Within each group a lower depth draws earlier, and the stable sort keeps
        // list order for ties.
        if (at != bt) return at;
        return a->depth < b->depth;
    });
    for (Camera* c : cams) RenderCamera(*c);
}

// Binds the target's framebuffer, or the screen for null, and sets viewport and scissor box to the
// same area: the given rect, or the full target without one. It does not switch the scissor test
// on; the caller decides that.
void GLBackend::BindTarget(RenderTexture* target, const Rect* viewport) {
    int w = screenW_, h = screenH_;
    if (target) {
        GpuTarget& t = resources_.TargetFor(*target);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        w = t.width, h = t.height;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (viewport) {
        GLint x = static_cast<GLint>(std::lround(viewport->x)),
              y = static_cast<GLint>(std::lround(viewport->y));
        GLsizei vw = static_cast<GLsizei>(std::lround(viewport->width)),
                vh = static_cast<GLsizei>(std::lround(viewport->height));
        glViewport(x, y, vw, vh);
        glScissor(x, y, vw, vh);
    } else {
        glViewport(0, 0, w, h);
        glScissor(0, 0, w, h);
    }
}

// Draws one camera from clear to final image. It can also run outside RenderFrame, since it binds
// its own target and sets the state it relies on.
void GLBackend::RenderCamera(Camera& camera) {
    if (!ok_) return;
    ++stats_.cameras;
    // Restored at the end, so a camera drawn in the middle of another one's drawing leaves the
    // outer one current.
    Camera* previous = Camera::current();
    Camera::set_current(&camera);

    RenderTexture* target = camera.targetTexture.TryGet();
    const bool effects = !camera.imageEffects().empty();
    Rect viewport = camera.pixelRect();
    RenderTexture* drawTarget = target;
    Rect drawViewport = viewport;
    if (effects) {
        // Effects need the image as a texture, so the camera draws into a temporary one the size
        // of its viewport. The viewport then starts at 0,0 because the texture holds nothing but
        // this camera's area. The size is kept to at least 1 by 1.
        drawTarget = RenderTexture::GetTemporary(std::max(camera.pixelWidth(), 1),
                                                 std::max(camera.pixelHeight(), 1), 24);
        drawViewport =
            Rect(0, 0, static_cast<float>(drawTarget->width()), static_cast<float>(drawTarget->height()));
    }
    BindTarget(drawTarget, &drawViewport);
    // The viewport alone does not limit glClear. The scissor test does, which keeps a split-screen
    // camera from wiping its neighbour.
    glEnable(GL_SCISSOR_TEST);

    const Matrix4x4 view = camera.worldToCameraMatrix();
    const Matrix4x4 proj = camera.projectionMatrix();
    // SetModel reads this for each object, so it has to be ready before the first draw.
    viewProj_ = proj * view;

    // Depth is not cleared while depth writing is off, and an earlier transparent draw may have
    // left it off.
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            Color bg = camera.backgroundColor;
            // Background alpha survives only where something can read it later, in a texture or an
            // effect source. Straight to the screen it is forced to 1.
            glClearColor(bg.r, bg.g, bg.b, effects || target ? bg.a : 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // The background colour is already in place, so it remains visible when no skybox
            // material is set.
            if (camera.clearFlags == CameraClearFlags::Skybox && RenderSettings::skybox())
                DrawSky(camera, viewProj_);
            break;
        }
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    // Visible renderers this camera sees, in draw order.
    struct Item {
        Renderer* r;
        int queue;
        int layer;
        int order;
        float dist;
    };
    std::vector<Item> items;
    const Vector3 eye = camera.transform()->position();
    for (Renderer* r : Renderer::All()) {
        if (!r->isVisible() || !r->gameObject()) continue;
        int layer = r->gameObject()->layer();
        // Each layer is one bit of the mask: a mask of 256 shows only layer 8, and the default -1
        // shows all 32 layers.
        if ((camera.cullingMask & (1 << (layer & 31))) == 0) continue;
        // The distance is left squared, since it is only compared. It is measured to the centre of
        // the bounds.
        Item it{r, QueueOf(r->sharedMaterial()), SortingLayer::GetLayerValueFromID(r->sortingLayerID()),
                r->sortingOrder(), (r->bounds().center - eye).sqrMagnitude()};
        // Sprites and particles are blended and write no depth, so whatever queue their material
        // has, they must come after the opaque objects they may overlap.
        if (dynamic_cast<SpriteRenderer*>(r) || dynamic_cast<ParticleSystemRenderer*>(r))
            it.queue = std::max(it.queue, static_cast<int>(RenderQueue::Transparent));
        items.push_back(it);
    }
    // Queues up to 2500 are opaque and go first, ordered by queue and then near to far, so hidden
    // pixels fail the depth test early. Higher queues are ordered by sorting layer, order in
    // layer, queue and then far to near, because blending needs what lies behind to be drawn
    // already. For example, a sprite on a higher layer covers one on a lower layer even if it is
    // farther away.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        bool at = a.queue > 2500, bt = b.queue > 2500;
        if (at != bt) return bt;
        if (at) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.queue != b.queue) return a.queue < b.queue;
            return a.dist > b.dist;
        }
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.dist < b.dist;
    });

    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a later draw at exactly the same depth still show.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    for (const Item& it : items) DrawRenderer(*it.r, camera);
    DrawDebugLines();
    // Put the shared state back, since materials change blending and depth writing and the next
    // pass should not inherit that.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);

    if (effects) {
        screenViewport_ = viewport;
        // Tells Blit that a null destination means this camera's rect rather than the full screen.
        // It is needed only when the chain ends on the screen, and is cleared again right after
        // it.
        hasScreenViewport_ = !target;
        camera.ApplyImageEffects(drawTarget, target);
        hasScreenViewport_ = false;
        RenderTexture::ReleaseTemporary(drawTarget);
    }
    // Done last, after any effects, so the texture's CPU copy holds the finished image.
    if (target) resources_.ReadBack(*target);
    Camera::set_current(previous);
}

// Fills the viewport with a gradient sky. The caller must have checked that a skybox material is
// set, as it is used here without a test.
void GLBackend::DrawSky(const Camera& camera, const Matrix4x4& viewProj) {
    Material* sky = RenderSettings::skybox();
    (void)camera;
    Color tint = sky->HasProperty("_SkyTint") ? sky->GetColor("_SkyTint") : Color(0.5f, 0.5f, 0.5f, 1);
    // Later properties win: _Tint replaces _SkyTint, and the explicit top, horizon and bottom
    // colours below replace what was derived from the tint.
    if (sky->HasProperty("_Tint")) tint = sky->GetColor("_Tint");
    Color ground =
        sky->HasProperty("_GroundColor") ? sky->GetColor("_GroundColor") : Color(0.37f, 0.35f, 0.34f, 1);
    // A material value of 1.3 gives an exposure of exactly 1, the same as having no _Exposure
    // property.
    float exposure = sky->HasProperty("_Exposure") ? sky->GetFloat("_Exposure") / 1.3f : 1.0f;
    // A grey tint gives the usual blue day sky; the tint shifts it.
    Color top(0.25f * tint.r * 2, 0.45f * tint.g * 2, 0.85f * tint.b * 2, 1);
    Color horizon(0.75f * tint.r * 2, 0.82f * tint.g * 2, 0.92f * tint.b * 2, 1);
    if (sky->HasProperty("_TopColor")) top = sky->GetColor("_TopColor");
    if (sky->HasProperty("_HorizonColor")) horizon = sky->GetColor("_HorizonColor");
    if (sky->HasProperty("_BottomColor")) ground = sky->GetColor("_BottomColor");

    // The sky leaves the cleared depth untouched, so anything drawn afterwards covers it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glUseProgram(sky_.id());
    glUniformMatrix4fv(sky_.Uniform("uInvViewProj"), 1, GL_FALSE, viewProj.inverse().data());
    SetColor(sky_, "uSkyTop", top);
    SetColor(sky_, "uSkyHorizon", horizon);
    SetColor(sky_, "uGround", ground);
    glUniform1f(sky_.Uniform("uExposure"), exposure);
    FullscreenQuad();
    glDepthMask(GL_TRUE);
}

// The caller must already have chosen the program, its uniforms and the blend and depth state.
void GLBackend::FullscreenQuad() {
    glBindVertexArray(quadVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    ++stats_.drawCalls;
    stats_.triangles += 2;
}

// Makes a program current and sets its texture, colours, blending and depth writing for one draw.
// Values come from the property block first, then the material, then a default. Callers may change
// texture or state afterwards, but not the program, because DrawStream looks it up. A null
// material is allowed and is drawn magenta.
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
        if (block) {
            auto it = block->textures.find("_MainTex");
            if (it != block->textures.end()) mainTex = it->second.TryGet();
        }
        // Tells a texture that was never set from one that was set but no longer resolves. The
        // first is drawn with plain white, the second turns magenta so that the loss is noticed.
        auto lost = material->textures().find("_MainTex");
        if (!mainTex && lost != material->textures().end() && !lost->second.IsEmpty()) {
            magenta = true;
            ReportOnce("GL: material '" + material->name() + "' lost its texture _MainTex; drawn magenta");
        }
    }
    const std::string name = shader ? shader->name() : std::string();
    const bool lit = allowLit && !magenta && !IsUnlitFamily(name);
    GLProgram& p = lit ? lit_ : unlit_;
    glUseProgram(p.id());
    b.program = &p;

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, magenta ? white_ : TextureFor(mainTex));
    glUniform1i(p.Uniform("_MainTex"), 0);
    glUniform1f(p.Uniform("uAlphaOnly"), 0.0f);
    ApplyClip(p, magenta ? nullptr : material);
    if (magenta) {
        SetColor(p, "_Color", Color::magenta * tint);
        glUniform4f(p.Uniform("_MainTex_ST"), 1, 1, 0, 0);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        // Leaves early because the code below reads the material, which may be null here.
        return b;
    }

    auto vec = [&](const char* n, const Color& fallback) -> Color {
        if (block) {
            auto it = block->vectors.find(n);
            if (it != block->vectors.end()) return ToColor(it->second);
        }
        return material->HasProperty(n) ? material->GetColor(n) : fallback;
    };
    Color color = vec("_Color", Color::white);
    if (!material->HasProperty("_Color") && material->HasProperty("_TintColor")) {
        Color t = vec("_TintColor", Color::white);
        // _TintColor is neutral at half grey: 0.5 doubles to 1 and leaves the texture as it is.
        color = Color(t.r * 2, t.g * 2, t.b * 2, t.a * 2);
    }
    SetColor(p, "_Color", color * tint);
    if (lit) {
        SetColor(p, "_EmissionColor", vec("_EmissionColor", Color::black));
        SetLights(p);
    }
    Vector2 scale = material->mainTextureScale(), offset = material->mainTextureOffset();
    // A scale of zero on both axes would squeeze every texture coordinate onto one point, so it
    // counts as unset.
    if (scale.x == 0 && scale.y == 0) scale = {1, 1};
    glUniform4f(p.Uniform("_MainTex_ST"), scale.x, scale.y, offset.x, offset.y);

    // The same limit as in RenderCamera's sort, so a mesh that blends is also drawn in the
    // back-to-front part.
    b.transparent = material->renderQueue() > 2500;
    b.additive = name.find("Additive") != std::string::npos;
    if (b.transparent || b.additive) {
        glEnable(GL_BLEND);
        // Additive drawing only adds light. Otherwise alpha gets its own factors so that it builds
        // up as coverage: alpha 0.5 over an empty target stores 0.5, where the colour factors
        // would store 0.25.
        if (b.additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Without depth writes, a see-through surface does not hide things drawn after it.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    return b;
}

// Packs the lights into fixed arrays for at most 4 directional and 8 other lights; further ones in
// list order are left out. The program must already be current, since glUniform acts on the
// current one.
void GLBackend::SetLights(GLProgram& p) {
    Color amb = RenderSettings::ambientLight() * RenderSettings::ambientIntensity();
    glUniform3f(p.Uniform("uAmbient"), amb.r, amb.g, amb.b);
    float dirDir[12] = {}, dirCol[12] = {}, ptPos[32] = {}, ptCol[24] = {};
    int nd = 0, np = 0;
    for (Light* l : Light::All()) {
        if (!l->transform()) continue;
        // Intensity is folded into the colour, so no separate uniform is sent for it.
        Color c = l->color * l->intensity;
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
    // Sent even when zero, otherwise the program would keep the counts from an earlier draw.
    glUniform1i(p.Uniform("uDirCount"), nd);
    glUniform1i(p.Uniform("uPointCount"), np);
    if (nd) {
        glUniform3fv(p.Uniform("uDirDirection"), nd, dirDir);
        glUniform3fv(p.Uniform("uDirColor"), nd, dirCol);
    }
    if (np) {
        glUniform4fv(p.Uniform("uPointPosRange"), np, ptPos);
        glUniform3fv(p.Uniform("uPointColor"), np, ptCol);
    }
}

void GLBackend::SetModel(GLProgram& p, const Matrix4x4& model) {
    glUniformMatrix4fv(p.Uniform("uModel"), 1, GL_FALSE, model.data());
    glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, viewProj_.data());
    GLint nm = p.Uniform("uNormalMatrix");
    if (nm >= 0) {
        // Normals need the inverse transpose to stay perpendicular to the surface under uneven
        // scaling. With a scale of (2, 1, 1) a normal's x is multiplied by 0.5, not 2.
        Matrix4x4 it = model.inverse().transpose();
        float m3[9];
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) m3[c * 3 + r] = it.m[c * 4 + r];
        glUniformMatrix3fv(nm, 1, GL_FALSE, m3);
    }
}

// Chooses by actual type; a renderer of some other type draws nothing.
void GLBackend::DrawRenderer(Renderer& r, const Camera& camera) {
    if (dynamic_cast<MeshRenderer*>(&r))
        DrawMesh(r, camera);
    else if (dynamic_cast<SpriteRenderer*>(&r))
        DrawSprite(r);
    else if (dynamic_cast<LineRenderer*>(&r))
        DrawLine(r, camera);
    else if (dynamic_cast<ParticleSystemRenderer*>(&r))
        DrawParticles(r, camera);
}

void GLBackend::DrawMesh(Renderer& r, const Camera& camera) {
    (void)camera;
    Mesh* mesh = static_cast<MeshRenderer&>(r).drawnMesh();
    if (!mesh || mesh->vertexCount() == 0) return;
    GpuMesh& g = resources_.MeshFor(*mesh);
    const auto& mats = r.sharedMaterials();
    const MaterialPropertyBlock* block = r.HasPropertyBlock() ? &r.propertyBlock() : nullptr;
    glBindVertexArray(g.vao);
    for (size_t s = 0; s < g.subMeshes.size(); ++s) {
        if (g.subMeshes[s].count == 0) continue;
        Material* m = nullptr;
        // With fewer materials than submeshes the last one is reused: three submeshes and two
        // materials use 0, 1, 1. Only an empty list falls back to the default material; a null
        // entry stays null and shows magenta.
        if (!mats.empty()) m = mats[std::min(s, mats.size() - 1)].TryGet();
        if (!m && mats.empty()) m = Material::Default();
        Bound b = BindMaterial(m, block, Color::white, true);
        glBindVertexArray(g.vao);
        SetModel(*b.program, r.transform()->localToWorldMatrix());
        glDrawElements(
            GL_TRIANGLES, g.subMeshes[s].count, GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<uintptr_t>(g.subMeshes[s].first) * sizeof(GLuint)));
        ++stats_.drawCalls;
        stats_.triangles += g.subMeshes[s].count / 3;
    }
    glBindVertexArray(0);
}

// Uploads and draws geometry that is rebuilt for each call. BindMaterial or an equivalent must
// have made lit_ or unlit_ current, and that choice is read back from GL here. The buffers are
// replaced every time, so nothing carries over between calls.
void GLBackend::DrawStream(const std::vector<GLVertex>& verts, const std::vector<std::uint32_t>& indices,
                           const Matrix4x4& model) {
    if (verts.empty() || indices.empty()) return;
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLProgram& p = static_cast<GLuint>(program) == lit_.id() ? lit_ : unlit_;
    SetModel(p, model);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GLVertex)), verts.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(indices.size() / 3);
}

// Draws the sprite as one unlit quad in local units, with the sprite's colour as tint.
void GLBackend::DrawSprite(Renderer& r) {
    auto& sr = static_cast<SpriteRenderer&>(r);
    Sprite* sprite = sr.sprite();
    if (!sprite) return;
    Bound b = BindMaterial(r.sharedMaterial() ? r.sharedMaterial() : SpriteRenderer::DefaultMaterial(),
                           nullptr, sr.color, false);
    // Replaces the texture BindMaterial has just bound; unit 0 is still the active one.
    glBindTexture(GL_TEXTURE_2D, TextureFor(sprite->texture()));
    (void)b;
    const float ppu = sprite->pixelsPerUnit();
    const Rect& rc = sprite->rect();
    const Vector2 pv = sprite->pivot();
    // Pixels become units measured from the pivot. A 100 by 50 rect with pivot (50, 25) at 100
    // pixels per unit spans -0.5 to 0.5 and -0.25 to 0.25.
    float x0 = -pv.x / ppu, y0 = -pv.y / ppu, x1 = (rc.width - pv.x) / ppu, y1 = (rc.height - pv.y) / ppu;
    Vector4 uv = sprite->uvRect();
    float u0 = uv.x, v0 = uv.y, u1 = uv.z, v1 = uv.w;
    // Flipping swaps texture coordinates only, so the quad keeps its place even with an off-centre
    // pivot.
    if (sr.flipX) std::swap(u0, u1);
    if (sr.flipY) std::swap(v0, v1);
    std::vector<GLVertex> v(4);
    v[0].x = x0, v[0].y = y0, v[0].u = u0, v[0].v = v0;
    v[1].x = x0, v[1].y = y1, v[1].u = u0, v[1].v = v1;
    v[2].x = x1, v[2].y = y1, v[2].u = u1, v[2].v = v1;
    v[3].x = x1, v[3].y = y0, v[3].u = u1, v[3].v = v0;
    // Set after BindMaterial on purpose: sprites blend even with a material from an opaque queue.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawStream(v, {0, 1, 2, 2, 3, 0}, r.transform()->localToWorldMatrix());
}

// Builds a ribbon that faces the camera, with two vertices per point, already in world space.
void GLBackend::DrawLine(Renderer& r, const Camera& camera) {
    auto& lr = static_cast<LineRenderer&>(r);
    std::vector<Vector3> pts = lr.WorldPositions();
    if (pts.size() < 2) return;
    // The first point is repeated at the end to close the ring, so n below counts it and t reaches
    // 1 back at the start.
    if (lr.loop) pts.push_back(pts.front());
    Material* m = r.sharedMaterial();
    BindMaterial(m ? m : Material::Default(), nullptr, Color::white, false);
    const Vector3 eye = camera.transform()->position();
    std::vector<GLVertex> verts;
    std::vector<std::uint32_t> idx;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        // The direction comes from both neighbours, which splits the angle at a bend. At either
        // end the point itself takes the place of the missing neighbour.
        Vector3 prev = pts[i > 0 ? i - 1 : i], next = pts[i + 1 < n ? i + 1 : i];
        Vector3 tangent = (next - prev).normalized();
        // Perpendicular to both the line and the view direction, so the ribbon's flat side turns
        // to the eye.
        Vector3 side = Vector3::Cross(tangent, (eye - pts[i]).normalized()).normalized();
        // Runs by point index, not by length: five points give 0, 0.25, 0.5, 0.75 and 1 however
        // they are spaced. At least two points are present, so the divisor is not zero.
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        float half = lr.WidthAt(t) * 0.5f;
        Color c = lr.ColorAt(t);
        for (int s = -1; s <= 1; s += 2) {
            GLVertex v;
            Vector3 p = pts[i] + side * (half * static_cast<float>(s));
            v.x = p.x, v.y = p.y, v.z = p.z;
            v.u = t, v.v = s < 0 ? 0.0f : 1.0f;
            v.r = c.r, v.g = c.g, v.b = c.b, v.a = c.a;
            verts.push_back(v);
        }
        if (i + 1 < n) {
            auto k = static_cast<std::uint32_t>(i * 2);
            // Point i owns vertices 2i and 2i + 1. The first segment therefore joins 0, 1, 3 and
            // 3, 2, 0.
            idx.insert(idx.end(), {k, k + 1, k + 3, k + 3, k + 2, k});
        }
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawStream(verts, idx, Matrix4x4::identity);
}

// Draws each particle as a square turned towards the camera, all in one draw call.
void GLBackend::DrawParticles(Renderer& r, const Camera& camera) {
    auto* ps = r.gameObject()->GetComponent<ParticleSystem>();
    if (!ps || ps->particles().empty()) return;
    Material* m = r.sharedMaterial();
    Bound b = BindMaterial(m ? m : Material::Default(), nullptr, Color::white, false);
    // An additive material keeps its own blending; the others are alpha blended even if their
    // queue is opaque.
    if (!b.additive) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDepthMask(GL_FALSE);
    const bool local = ps->main().simulationSpace == ParticleSystemSimulationSpace::Local;
    const Matrix4x4& toWorld = r.transform()->localToWorldMatrix();
    Transform* ct = camera.transform();
    const Vector3 right = ct->right(), up = ct->up(), eye = ct->position();
    struct P {
        Vector3 pos;
        const Particle* p;
        float d;
    };
    std::vector<P> order;
    order.reserve(ps->particles().size());
    for (const Particle& p : ps->particles()) {
        // Particles simulated in local space still need the object's transform; the others are
        // already in world space.
        Vector3 w = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        order.push_back({w, &p, (w - eye).sqrMagnitude()});
    }
    // Far to near, as blending requires. The entries point into the particle list, which must not
    // change until the vertices are built.
    std::sort(order.begin(), order.end(), [](const P& a, const P& b) { return a.d > b.d; });
    std::vector<GLVertex> verts;
    std::vector<std::uint32_t> idx;
    verts.reserve(order.size() * 4);
    idx.reserve(order.size() * 6);
    const float corner[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const P& e : order) {
        float h = e.p->size * 0.5f;
        float rad = e.p->rotation * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
        auto base = static_cast<std::uint32_t>(verts.size());
        for (int k = 0; k < 4; ++k) {
            // Turns the corner within the camera plane: at 90 degrees (-1, -1) moves to (1, -1).
            // The texture coordinates below use the unturned corner, so the picture rotates with
            // the square.
            float cx = corner[k][0] * cs - corner[k][1] * sn, cy = corner[k][0] * sn + corner[k][1] * cs;
            Vector3 p = e.pos + right * (cx * h) + up * (cy * h);
            GLVertex v;
            v.x = p.x, v.y = p.y, v.z = p.z;
            v.u = (corner[k][0] + 1) * 0.5f, v.v = (corner[k][1] + 1) * 0.5f;
            v.r = e.p->color.r, v.g = e.p->color.g, v.b = e.p->color.b, v.a = e.p->color.a;
            verts.push_back(v);
        }
        idx.insert(idx.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    }
    DrawStream(verts, idx, Matrix4x4::identity);
}

// Copies source to destination through the blit program, with null meaning the screen on either
// side. The material contributes its _Color as a tint. The framebuffer bound before the call is
// bound again afterwards.
void GLBackend::Blit(RenderTexture* source, RenderTexture* destination, Material* material, int pass) {
    (void)pass;
    if (!ok_) return;
    GLint prevFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    GLuint srcTex = 0;
    if (source) {
        srcTex = resources_.TargetFor(*source).color;
    } else {
        // The screen as source: copy the default framebuffer first.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, screenCopy_);
        // Allocates the copy anew at the current screen size, so a resize needs no handling of its
        // own.
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 0, screenW_, screenH_, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        srcTex = screenCopy_;
    }
    if (destination)
        BindTarget(destination, nullptr);
    else
        BindTarget(nullptr, hasScreenViewport_ ? &screenViewport_ : nullptr);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(blit_.id());
    glActiveTexture(GL_TEXTURE0);
    Color tint = Color::white;
    Shader* shader = material ? material->shader() : nullptr;
    if (material && (!shader || shader->name() == Shader::kErrorShaderName)) {
        ReportOnce("GL: image effect material '" + material->name() +
                   "' has no usable shader; drawn magenta");
        glBindTexture(GL_TEXTURE_2D, white_);
        tint = Color::magenta;
    } else {
        glBindTexture(GL_TEXTURE_2D, srcTex);
        if (material && material->HasProperty("_Color")) tint = material->GetColor("_Color");
    }
    glUniform1i(blit_.Uniform("_MainTex"), 0);
    SetColor(blit_, "_Color", tint);
    FullscreenQuad();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
    if (destination) {
        // The result is on the GPU: copy it back first, so that marking the texture
        // modified uploads these same pixels rather than the stale CPU copy over it.
        resources_.ReadBack(*destination);
        destination->MarkModified();
        resources_.TargetFor(*destination);
    }
}

// Draws triangles given in screen pixels from the lower-left corner, over whatever is on the
// screen. Texture 0 means plain vertex colours, and the clip rect, if given, is in the same
// pixels.
void GLBackend::DrawScreenTriangles(const std::vector<GLVertex>& verts,
                                    const std::vector<std::uint32_t>& indices, GLuint texture,
                                    bool alphaTexture, const Rect* clip) {
    if (!ok_ || verts.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenW_, screenH_);
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        // Negative sizes are raised to 0, since GL rejects them and would keep the previous
        // scissor box.
        glScissor(static_cast<GLint>(std::floor(clip->x)), static_cast<GLint>(std::floor(clip->y)),
                  static_cast<GLsizei>(std::ceil(std::max(clip->width, 0.0f))),
                  static_cast<GLsizei>(std::ceil(std::max(clip->height, 0.0f))));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(unlit_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
    glUniform1i(unlit_.Uniform("_MainTex"), 0);
    glUniform1f(unlit_.Uniform("uAlphaOnly"), alphaTexture ? 1.0f : 0.0f);
    ApplyClip(unlit_, nullptr);
    SetColor(unlit_, "_Color", Color::white);
    glUniform4f(unlit_.Uniform("_MainTex_ST"), 1, 1, 0, 0);
    // DrawStream takes its matrix from viewProj_, so a pixel projection is swapped in for this
    // call. On a screen 800 wide, x = 0 maps to -1 and x = 800 to +1. The camera's matrix is put
    // back afterwards.
    const Matrix4x4 saved = viewProj_;
    viewProj_ =
        Matrix4x4::Ortho(0, static_cast<float>(screenW_), 0, static_cast<float>(screenH_), -1000, 1000);
    DrawStream(verts, indices, Matrix4x4::identity);
    viewProj_ = saved;
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
}

// Reads the screen's pixels, bottom row first as GL delivers them. Call it after drawing and
// before the buffers are swapped, because a swap may leave the back buffer undefined.
std::vector<Color32> GLBackend::ReadScreen() const {
    std::vector<Color32> px(static_cast<size_t>(screenW_) * static_cast<size_t>(screenH_));
    GLint prevFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, screenW_, screenH_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
    for (auto& c : px) c.a = 255;  // the screen is opaque
    return px;
}

bool GLBackend::SaveScreenshot(const std::string& path) const {
    Texture2D shot(screenW_, screenH_);
    shot.SetPixels32(ReadScreen());
    return shot.SaveToFile(path);
}

// Returns true only if a request was waiting and its file was written; false covers both no
// request and a failed save.
bool GLBackend::ServeScreenshotRequest() {
    auto req = ScreenCapture::TakeRequest();
    if (!req) return false;
    return SaveScreenshot(req->path);
}

}  // namespace engine::gl
