/*
 * Draws scene depth from a shadow-casting directional light into a square depth texture and keeps
 * the matrix and strength needed to look it up. Render picks the light through Caster, makes the
 * GL objects on first use through Ensure, fits an orthographic box around the near part of the
 * camera's view and draws the meshes with the depth program. The matrix and strength describe the
 * last map drawn, so they are to be read after Render for the same camera. When Render returns
 * false they keep their earlier values, and texture(false) gives a 1x1 map that shadows nothing.
 */
#include "Engine/Render/GL/GLShadowMap.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/GL/GLBackendInternal.h"
#include "Engine/Render/GL/GLProgram.h"
#include "Engine/Render/GL/GLResources.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Renderer.h"

namespace engine::gl {

GLShadowMap::~GLShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (empty_) glDeleteTextures(1, &empty_);
}

// A light without a transform is passed over, since Render takes the direction from it.
Light* GLShadowMap::Caster() {
    for (Light* l : Light::All())
        if (l->type == LightType::Directional && l->shadows != LightShadows::None && l->transform()) return l;
    return nullptr;
}

// Does its work once, with a non-zero texture_ as the mark. The framebuffer binding is put back,
// while a newly made texture stays bound to the active unit.
void GLShadowMap::Ensure() {
    if (texture_) return;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Linear filtering of the comparison: each tap is already a 2x2 filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // A depth-only target (glDrawBuffers: the form GL 3.3 and GLES 3.0 share).
    const GLenum noColour = GL_NONE;
    // No colour is attached, so desktop GL would call the framebuffer incomplete if drawing or
    // reading still named a colour buffer.
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

GLuint GLShadowMap::texture(bool on) {
    if (on) {
        Ensure();
        return texture_;
    }
    if (!empty_) {
        // All bits set is depth 1, the farthest, so the less-or-equal comparison passes and the
        // sample counts as lit.
        const GLuint far = 0xFFFFFFFFu;
        glGenTextures(1, &empty_);
        glBindTexture(GL_TEXTURE_2D, empty_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     &far);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return empty_;
}

bool GLShadowMap::Render(const Camera& camera, GLProgram& depth, GLResources& resources,
                         const std::vector<Renderer*>& opaqueMeshes) {
    Light* sun = Caster();
    if (!sun || opaqueMeshes.empty()) return false;
    Ensure();
    strength_ = std::clamp(sun->shadowStrength, 0.0f, 1.0f);

    // The near part of the view as a sphere: its centre and radius stay put
    // while the camera turns, so the shadows do not swim.
    const Matrix4x4 toWorld = camera.worldToCameraMatrix().inverse();
    const float nearZ = camera.nearClipPlane;
    const float farZ = std::min(camera.farClipPlane, kShadowDistance);
    // For a perspective camera this is half the view's height at distance 1, scaled by z below; an
    // orthographic one is equally high at every distance. A 60 degree field of view gives 0.577,
    // so about 40.4 units at 70.
    float halfH = camera.orthographic ? camera.orthographicSize
                                      : std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
    float halfW = halfH * camera.aspect();
    Vector3 corners[8];
    int k = 0;
    for (float z : {nearZ, farZ}) {
        float sx = camera.orthographic ? halfW : halfW * z, sy = camera.orthographic ? halfH : halfH * z;
        for (float u : {-1.0f, 1.0f})
            for (float v : {-1.0f, 1.0f}) corners[k++] = toWorld.MultiplyPoint(Vector3(u * sx, v * sy, -z));
    }
    Vector3 centre = Vector3::zero;
    for (const Vector3& c : corners) centre = centre + c;
    centre = centre * (1.0f / 8.0f);
    float radius = 0.0f;
    for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, centre));
    // Rounding up absorbs small float differences, which would otherwise change the texel size
    // that the snapping below relies on.
    radius = std::ceil(radius);

    // The light's view: looking along its forward, its frame snapped to whole
    // texels so that moving the camera does not shimmer the shadow edges.
    const Vector3 dir = sun->transform()->forward().normalized();
    const float reach = radius + 60.0f;  // casters up to 60 units toward the light
    // A light pointing almost straight up or down is nearly parallel to the usual up vector, which
    // would leave LookAt no stable sideways axis.
    const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3::up;
    Matrix4x4 lightView =
        Matrix4x4::Scale(Vector3(1, 1, -1)) * Matrix4x4::LookAt(Vector3::zero, dir, up).inverse();
    Vector3 c = lightView.MultiplyPoint(centre);
    // A radius of 50 gives texels of 100 / 1024 = 0.0977 units, so a c.x of 10.03 snaps down to
    // 102 texels, about 9.96.
    const float texel = 2.0f * radius / kSize;
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // The view looks down -z, hence the negated z: the box begins reach units from the centre
    // toward the light and ends radius units beyond it.
    Matrix4x4 proj =
        Matrix4x4::Ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - reach, -c.z + radius);
    Matrix4x4 viewProj = proj * lightView;
    // Maps -1..1 clip coordinates to the 0..1 of texture coordinates and depth.
    Matrix4x4 bias =
        Matrix4x4::Translate(Vector3(0.5f, 0.5f, 0.5f)) * Matrix4x4::Scale(Vector3(0.5f, 0.5f, 0.5f));
    matrix_ = bias * viewProj;

    GLint previousFbo = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kSize, kSize);
    // glClear obeys the scissor box and the depth mask, so both are set before it to clear the
    // whole map.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep slopes, so that a lit
    // surface does not shadow itself.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth.id());
    glUniformMatrix4fv(depth.Uniform("uViewProj"), 1, GL_FALSE, viewProj.data());
    const GLint model = depth.Uniform("uModel");
    const float nearSide = c.z + reach;  // the light's near plane, in its view space
    for (Renderer* r : opaqueMeshes) {
        // The cast is unchecked, so the list may hold only MeshRenderers.
        Mesh* mesh = static_cast<MeshRenderer*>(r)->drawnMesh();
        if (!mesh || mesh->vertexCount() == 0) continue;
        GpuMesh& g = resources.MeshFor(*mesh);
        const Matrix4x4& toWorld = r->transform()->localToWorldMatrix();
        // The nearest depth of a closed solid is on a face toward the light,
        // unless the light's near plane cuts it open (or it asks for both sides).
        bool cull = false;
        if (IsClosedConvex(*mesh) && r->shadowCastingMode != ShadowCastingMode::TwoSided) {
            const Bounds b = r->bounds();
            float top = -INFINITY;
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f})
                    for (float sz : {-1.0f, 1.0f}) {
                        const Vector3 corner =
                            b.center + Vector3(sx * b.extents.x, sy * b.extents.y, sz * b.extents.z);
                        top = std::max(top, lightView.MultiplyPoint(corner).z);
                    }
            // With c.z at 0 and a radius of 50 the near plane lies at 110: a box whose highest
            // corner reaches 120 is cut by it and is drawn without culling.
            cull = top < nearSide;
        }
        SetFaceCulling(cull, viewProj * toWorld);
        glUniformMatrix4fv(model, 1, GL_FALSE, toWorld.data());
        glBindVertexArray(g.vao);
        for (const auto& sub : g.subMeshes)
            if (sub.count)
                glDrawElements(GL_TRIANGLES, sub.count, GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(sub.first) * sizeof(GLuint)));
    }
    glBindVertexArray(0);
    // Framebuffer, viewport and scissor test return to the caller's state; culling and blending
    // are left off and the depth test on.
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    return true;
}

}  // namespace engine::gl
