/*
 * Draws frames through OpenGL: it clears the window, sorts the cameras and takes each through
 * shadow map, opaque meshes, sky, remaining renderers, debug lines and image effects. The
 * constructor builds the programs, the shared buffers and the white fallback texture, so a GL
 * context must be current by then. Its success is kept in ok_, without which RenderCamera() draws
 * nothing. RenderCamera() stores per-camera values such as the view-projection matrix, eye
 * position and lit variant in members before the renderers are drawn, so it has to set them in
 * that order.
 */
#include "Engine/Render/GL/GLBackend.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/RenderSettings.h"
#include "Engine/Render/RenderTexture.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/SortingLayer.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Render/Texture.h"

// The backend's programs and buffers, and the frame: the cameras in order and
// each camera's renderers. Material and light state is in GLBackendState.cpp,
// the draw paths in GLBackendDraw.cpp, render targets and blits in
// GLBackendTargets.cpp.

namespace engine::gl {
namespace {

int QueueOf(Material* m) {
    // A renderer without a material sorts with ordinary geometry.
    if (!m) return RenderQueue::Geometry;
    return m->renderQueue();
}

// Whether every material of `r` draws it as an opaque mesh: not blended and
// writing depth (a material without a usable shader draws opaque magenta).
bool DrawsOpaque(Renderer& r) {
    if (!dynamic_cast<MeshRenderer*>(&r)) return false;
    for (const auto& ref : r.sharedMaterials()) {
        Material* m = ref.TryGet();
        if (!m || !m->shader() || m->shader()->name() == Shader::kErrorShaderName) continue;
        // Queues above 2500 count as transparent, here and in the sort of RenderCamera. The name
        // test catches additive shaders whose material sits in a lower queue.
        if (m->renderQueue() > 2500 || m->shader()->name().find("Additive") != std::string::npos)
            return false;
    }
    return true;
}

}  // namespace

GLBackend::GLBackend() {
    std::string err;
    auto build = [&](GLProgram& p, ProgramKind k, const char* what) {
        if (p.Build(GLProgram::VertexSource(k).c_str(), GLProgram::FragmentSource(k).c_str(), err))
            return true;
        error_ = std::string("GL: the ") + what + " program does not build: " + err;
        return false;
    };
    // The lit program with every light and fog term: the others hold less of the same text.
    LitVariant all;
    all.fogMode = 3;
    // Stored under its own key, so LitProgram() finds it ready when a scene needs this variant.
    auto& allLit = litPrograms_[all.key()];
    allLit = std::make_unique<GLProgram>();
    // The chain stops at the first failure, so error_ names the program that broke it.
    ok_ = build(*allLit, ProgramKind::Lit, "lit") && build(unlit_, ProgramKind::Unlit, "unlit") &&
          build(sky_, ProgramKind::Sky, "sky") && build(blit_, ProgramKind::Blit, "blit") &&
          build(depth_, ProgramKind::Depth, "shadow depth");
    if (!ok_) return;

    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &streamIbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    // Attribute pointers record the array buffer bound at this moment, so the buffer has to be
    // bound before the layout is set.
    SetVertexLayout();
    // The index buffer binding belongs to the vertex array object, so it is made while streamVao_
    // is still bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);

    // Two triangles over the whole target, uv 0..1.
    GLVertex q[6];
    const float xy[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 6; ++i) {
        q[i].x = xy[i][0], q[i].y = xy[i][1];
        q[i].u = (xy[i][0] + 1) * 0.5f, q[i].v = (xy[i][1] + 1) * 0.5f;
    }
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof q, q, GL_STATIC_DRAW);
    SetVertexLayout();
    // Unbound so that a later index buffer binding does not change the quad's vertex array.
    glBindVertexArray(0);

    // One opaque white texel: multiplying a colour by it changes nothing, so untextured materials
    // can use the same programs.
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenTextures(1, &screenCopy_);
}

GLBackend::~GLBackend() {
    // Done before the ok_ test, so that Graphics does not keep a pointer to a destroyed backend
    // even when the build had failed.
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
    // A window with no area still gets a size of 1 by 1.
    screenW_ = std::max(width, 1);
    screenH_ = std::max(height, 1);
}

void GLBackend::ReportOnce(const std::string& line) {
    // The insert succeeds only for a line not seen before, so a fault that recurs each frame is
    // logged once.
    if (reported_.insert(line).second) Log::Error(line);
}

GLProgram* GLBackend::LitProgram() {
    // The lookup creates an empty entry for a new variant. A program that fails to build stays in
    // it, so later draws get null at once instead of compiling again.
    auto& p = litPrograms_[litVariant_.key()];
    if (!p) {
        p = std::make_unique<GLProgram>();
        std::string err;
        if (!p->Build(GLProgram::VertexSource(ProgramKind::Lit).c_str(),
                      GLProgram::FragmentSource(ProgramKind::Lit, kHostGlsl, litVariant_).c_str(), err))
            ReportOnce("GL: a lit program does not build; drawn unlit: " + err);
    }
    return p->id() ? p.get() : nullptr;
}

GLuint GLBackend::TextureFor(Texture* texture) {
    if (!texture) return white_;
    GLuint t = resources_.TextureFor(*texture);
    return t ? t : white_;
}

void GLBackend::RenderFrame() {
    stats_ = {};
    // Collection runs on every 120th frame, about every two seconds at 60 frames a second.
    if (++frame_ % 120 == 0) resources_.Collect();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenW_, screenH_);
    // glClear obeys the scissor box and the depth mask, so both are reset or the clear could miss
    // part of the window or leave old depths.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
#ifdef __EMSCRIPTEN__
    // OpenGL ES has only the float form of this call.
    glClearDepthf(1.0f);
#else
    glClearDepth(1.0);
#endif
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // A copy, because sorting the cameras' own list would change which one Camera::main() finds
    // first.
    std::vector<Camera*> cams = Camera::allCameras();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        // Cameras that draw into textures go first, so that those drawing to the window can show
        // this frame's images. Within each group lower depth goes first, and equal depths keep
        // their order of enabling.
        bool at = !a->targetTexture.IsNull(), bt = !b->targetTexture.IsNull();
        if (at != bt) return at;
        return a->depth < b->depth;
    });
    for (Camera* c : cams) RenderCamera(*c);
}

void GLBackend::RenderCamera(Camera& camera) {
    if (!ok_) return;
    ++stats_.cameras;
    // Kept for restoring at the end, since a camera may be rendered while another is being drawn.
    Camera* previous = Camera::current();
    Camera::set_current(&camera);

    RenderTexture* target = camera.targetTexture.TryGet();
    const bool effects = !camera.imageEffects().empty();
    Rect viewport = camera.pixelRect();
    RenderTexture* drawTarget = target;
    Rect drawViewport = viewport;
    if (effects) {
        // With effects the scene goes to a temporary of the viewport's size, so drawing starts at
        // 0, 0 there; the real viewport is kept for the last step.
        drawTarget = RenderTexture::GetTemporary(std::max(camera.pixelWidth(), 1),
                                                 std::max(camera.pixelHeight(), 1), 24);
        drawViewport =
            Rect(0, 0, static_cast<float>(drawTarget->width()), static_cast<float>(drawTarget->height()));
    }
    BindTarget(drawTarget, &drawViewport);
    // glClear ignores the viewport but obeys the scissor box, so this keeps the clears below from
    // covering the whole target.
    glEnable(GL_SCISSOR_TEST);

    const Matrix4x4 view = camera.worldToCameraMatrix();
    const Matrix4x4 proj = camera.projectionMatrix();
    viewProj_ = proj * view;

    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            Color bg = camera.backgroundColor;
            // A texture or an effect may read the alpha, so the background's own is kept there;
            // the window gets 1.
            glClearColor(bg.r, bg.g, bg.b, effects || target ? bg.a : 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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
        // Layer 5 tests the bit of value 32. The default mask of -1 has all bits set and lets each
        // layer through.
        if ((camera.cullingMask & (1 << (layer & 31))) == 0) continue;
        Item it{r, QueueOf(r->sharedMaterial()), SortingLayer::GetLayerValueFromID(r->sortingLayerID()),
                r->sortingOrder(), (r->bounds().center - eye).sqrMagnitude()};
        // Sprites and particles are blended, so they are raised to at least the transparent queue
        // whatever their material says.
        if (dynamic_cast<SpriteRenderer*>(r) || dynamic_cast<ParticleSystemRenderer*>(r))
            it.queue = std::max(it.queue, static_cast<int>(RenderQueue::Transparent));
        items.push_back(it);
    }
    // Opaque items precede transparent ones. Transparent items follow sorting layer, order and
    // queue, then run far to near so that blending builds up from the back; opaque ones run near
    // to far within a queue, so that the depth test rejects hidden pixels. Squared distances give
    // the same order without a root.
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

    // The sun's shadow map from the opaque meshes this camera may see.
    std::vector<Renderer*> casters;
    for (const Item& it : items)
        if (it.queue <= 2500 && dynamic_cast<MeshRenderer*>(it.r) &&
            it.r->shadowCastingMode != ShadowCastingMode::Off)
            casters.push_back(it.r);
    shadowOn_ = shadow_.Render(camera, depth_, resources_, casters);
    eye_ = eye;
    {
        // The distance from the eye to a corner of the near plane, plus a little slack. With near
        // 0.3, 60 degrees and aspect 16:9, h is about 0.173 and the corner lies 0.463 away, giving
        // a margin of about 0.478.
        const float n = camera.nearClipPlane, a = camera.aspect();
        const float h = camera.orthographic ? camera.orthographicSize
                                            : n * std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
        cullMargin_ = 1.01f * std::sqrt(n * n + h * h * (1.0f + a * a)) + 0.01f;
    }
    // Chosen before any renderer is drawn, because LitProgram() picks the program by it.
    litVariant_ = SceneLitVariant();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // The sky goes behind the opaque meshes at the front of the order, drawn
    // first, so that only the pixels none of them covers pay for its shader;
    // what follows (blended or not) is drawn over the sky as before.
    size_t solid = 0;
    while (solid < items.size() && items[solid].queue <= 2500 && DrawsOpaque(*items[solid].r)) ++solid;
    // The count ends at the first item that is not opaque, so an opaque mesh sorted after it waits
    // until the sky is drawn and the sorted order is kept.
    for (size_t i = 0; i < solid; ++i) DrawRenderer(*items[i].r, camera);
    if (camera.clearFlags == CameraClearFlags::Skybox && RenderSettings::skybox()) {
        DrawSky(camera, viewProj_);
        // Set again for the remaining renderers, whatever state the sky pass left.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    for (size_t i = solid; i < items.size(); ++i) DrawRenderer(*items[i].r, camera);
    shadowOn_ = false;
    DrawDebugLines();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Depth writes are turned back on, since a later depth clear has no effect without them.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);

    if (effects) {
        screenViewport_ = viewport;
        // Set just for the effect chain, and only when it ends on the window, where the image
        // belongs in the camera's rect.
        hasScreenViewport_ = !target;
        camera.ApplyImageEffects(drawTarget, target);
        hasScreenViewport_ = false;
        // The first effect reads this image, so it is released after the chain.
        RenderTexture::ReleaseTemporary(drawTarget);
    }
    // Comes after the effects, so that the final image is read.
    if (target) resources_.ReadBack(*target);
    Camera::set_current(previous);
}

}  // namespace engine::gl
