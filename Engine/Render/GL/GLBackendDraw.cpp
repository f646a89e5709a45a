/*
 * Turns renderers, the sky and screen-space triangles into GL draw calls. DrawRenderer picks a
 * path by the renderer's runtime type: meshes draw from cached GPU buffers, while sprites, lines,
 * particles and screen triangles build vertices on the CPU and hand them to DrawStream. A path
 * binds its program before it sets matrices, because uniforms go to the program in use. The paths
 * share viewProj_, eye_ and bound_, and the blend and depth-mask state one leaves behind is set
 * anew by the next BindMaterial.
 */
#include "Engine/Render/GL/GLBackend.h"
#include "Engine/Render/GL/GLBackendInternal.h"
#include "Engine/Render/GL/GLClip.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/RenderSettings.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Render/Texture.h"

// The draw paths: sky, meshes, sprites, lines, particles and screen-space
// triangles.

namespace engine::gl {

bool IsClosedConvex(const Mesh& mesh) {
    // Another mesh may carry the name "Cube" without being closed or convex, so the name counts
    // for built-in meshes alone.
    if (!mesh.isBuiltin()) return false;
    const std::string& n = mesh.name();
    return n == "Cube" || n == "Sphere" || n == "Cylinder" || n == "Capsule";
}

void SetFaceCulling(bool cull, const Matrix4x4& toClip) {
    if (!cull) {
        glDisable(GL_CULL_FACE);
        return;
    }
    // The engine's meshes are wound clockwise seen from the front through an
    // unmirrored camera, whose whole transform has a positive determinant.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A model scaled by (-1, 1, 1) negates the determinant, which selects GL_CCW, so the same
    // faces still count as front faces.
    glFrontFace(toClip.determinant() > 0 ? GL_CW : GL_CCW);
}

// Needs a skybox material in RenderSettings, since it is read without a null check. Properties the
// material lacks fall back to fixed defaults.
void GLBackend::DrawSky(const Camera& camera, const Matrix4x4& viewProj) {
    Material* sky = RenderSettings::skybox();
    (void)camera;
    Color tint = sky->HasProperty("_SkyTint") ? sky->GetColor("_SkyTint") : Color(0.5f, 0.5f, 0.5f, 1);
    // _Tint wins over _SkyTint when both exist. The 0.5 default cancels the doubling below: 0.25 *
    // 0.5 * 2 leaves the top's red at 0.25.
    if (sky->HasProperty("_Tint")) tint = sky->GetColor("_Tint");
    Color ground =
        sky->HasProperty("_GroundColor") ? sky->GetColor("_GroundColor") : Color(0.37f, 0.35f, 0.34f, 1);
    // Scaled so that a property value of 1.3 gives 1.0, the same as having no property.
    float exposure = sky->HasProperty("_Exposure") ? sky->GetFloat("_Exposure") / 1.3f : 1.0f;
    // A grey tint gives the usual blue day sky; the tint shifts it.
    Color top(0.25f * tint.r * 2, 0.45f * tint.g * 2, 0.85f * tint.b * 2, 1);
    Color horizon(0.75f * tint.r * 2, 0.82f * tint.g * 2, 0.92f * tint.b * 2, 1);
    // Explicit gradient colours replace the derived ones outright, so the tint has no effect on
    // them.
    if (sky->HasProperty("_TopColor")) top = sky->GetColor("_TopColor");
    if (sky->HasProperty("_HorizonColor")) horizon = sky->GetColor("_HorizonColor");
    if (sky->HasProperty("_BottomColor")) ground = sky->GetColor("_BottomColor");

    // At the far plane, behind whatever was drawn: only the pixels still clear
    // get the sky.
    glEnable(GL_DEPTH_TEST);
    // Equality must pass: a fragment at the far plane would fail GL_LESS against a depth buffer
    // cleared to 1.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glUseProgram(sky_.id());
    glUniformMatrix4fv(sky_.Uniform("uInvViewProj"), 1, GL_FALSE, viewProj.inverse().data());
    SetColor(sky_, "uSkyTop", top);
    SetColor(sky_, "uSkyHorizon", horizon);
    SetColor(sky_, "uGround", ground);
    glUniform1f(sky_.Uniform("uExposure"), exposure);
    FullscreenQuad();
    // Depth writes go back on because the mask also governs glClear, which would otherwise leave
    // old depth in place.
    glDepthMask(GL_TRUE);
}

// The caller must have its program in use with the uniforms set, as DrawSky and Blit do. Six
// vertices make two triangles.
void GLBackend::FullscreenQuad() {
    glBindVertexArray(quadVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    ++stats_.drawCalls;
    stats_.triangles += 2;
}

// The first matching type wins, and a renderer of none of these types draws nothing.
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
    // A null block makes BindMaterial skip the override lookups and read the material alone.
    const MaterialPropertyBlock* block = r.HasPropertyBlock() ? &r.propertyBlock() : nullptr;
    const Matrix4x4& model = r.transform()->localToWorldMatrix();
    // A closed solid's back faces are hidden unless the eye (or the near
    // plane around it) is inside the solid.
    bool cull = false;
    if (IsClosedConvex(*mesh)) {
        const Bounds b = r.bounds();
        const Vector3 d = eye_ - b.center;
        // Being beyond the bounds on one axis is enough to be outside. With an extent of 0.5 and a
        // margin of 0.1, an eye 0.7 away in x allows culling, while one 0.55 away on that axis
        // does not.
        cull = std::fabs(d.x) > b.extents.x + cullMargin_ || std::fabs(d.y) > b.extents.y + cullMargin_ ||
               std::fabs(d.z) > b.extents.z + cullMargin_;
    }
    const Matrix4x4 toClip = viewProj_ * model;
    glBindVertexArray(g.vao);
    for (size_t s = 0; s < g.subMeshes.size(); ++s) {
        if (g.subMeshes[s].count == 0) continue;
        Material* m = nullptr;
        // Submeshes beyond the material list reuse its last entry: with two materials, submesh 3
        // takes index min(3, 1) = 1. An entry that yields null stays null and draws magenta; the
        // default material stands in only for an empty list.
        if (!mats.empty()) m = mats[std::min(s, mats.size() - 1)].TryGet();
        if (!m && mats.empty()) m = Material::Default();
        Bound b = BindMaterial(m, block, Color::white, true);
        // Must follow BindMaterial, because SetLights writes uShadowOn again at each lit bind.
        if (!r.receiveShadows) glUniform1f(b.program->Uniform("uShadowOn"), 0.0f);
        // Only what writes depth and keeps every fragment: a blended solid
        // shows its far side through its near one, a clipped one where its
        // near side is cut away.
        Rect clipRect;
        SetFaceCulling(cull && !b.transparent && !b.additive && !ClipRectOf(m, clipRect), toClip);
        glBindVertexArray(g.vao);
        SetModel(*b.program, model);
        // GL wants a byte offset into the index buffer, so a first index of 36 becomes 36 * 4 =
        // 144.
        glDrawElements(
            GL_TRIANGLES, g.subMeshes[s].count, GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<uintptr_t>(g.subMeshes[s].first) * sizeof(GLuint)));
        ++stats_.drawCalls;
        stats_.triangles += g.subMeshes[s].count / 3;
    }
    glBindVertexArray(0);
    // The other draw paths do not set culling themselves, and their ribbons and quads must show
    // from both sides.
    glDisable(GL_CULL_FACE);
}

// Uploads the vertices and draws them with the program last bound. Sky and blit passes switch
// programs without updating bound_, so bind a material, or set the program and bound_ together,
// before calling this.
void GLBackend::DrawStream(const std::vector<GLVertex>& verts, const std::vector<std::uint32_t>& indices,
                           const Matrix4x4& model) {
    if (verts.empty() || indices.empty()) return;
    GLProgram& p = bound_ ? *bound_ : unlit_;
    SetModel(p, model);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    // glBufferData replaces the whole store on each call, so the vectors need to live only until
    // it returns.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GLVertex)), verts.data(),
                 GL_STREAM_DRAW);
    // The index buffer binding belongs to the vertex array, so this upload relies on streamVao_
    // already holding its element buffer.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(indices.size() / 3);
}

void GLBackend::DrawSprite(Renderer& r) {
    auto& sr = static_cast<SpriteRenderer&>(r);
    Sprite* sprite = sr.sprite();
    if (!sprite) return;
    Bound b = BindMaterial(r.sharedMaterial() ? r.sharedMaterial() : SpriteRenderer::DefaultMaterial(),
                           nullptr, sr.color, false);
    // Replaces the _MainTex that BindMaterial put on unit 0, so it has to come after that call.
    glBindTexture(GL_TEXTURE_2D, TextureFor(sprite->texture()));
    (void)b;
    const float ppu = sprite->pixelsPerUnit();
    const Rect& rc = sprite->rect();
    const Vector2 pv = sprite->pivot();
    // The pivot is in pixels from the rectangle's lower-left corner and becomes the local origin.
    // A 100 by 50 sprite with pivot (50, 25) at 100 pixels per unit spans -0.5 to 0.5 in x and
    // -0.25 to 0.25 in y.
    float x0 = -pv.x / ppu, y0 = -pv.y / ppu, x1 = (rc.width - pv.x) / ppu, y1 = (rc.height - pv.y) / ppu;
    Vector4 uv = sprite->uvRect();
    float u0 = uv.x, v0 = uv.y, u1 = uv.z, v1 = uv.w;
    // Flipping swaps texture coordinates rather than corners, so the quad keeps its place and
    // winding.
    if (sr.flipX) std::swap(u0, u1);
    if (sr.flipY) std::swap(v0, v1);
    std::vector<GLVertex> v(4);
    v[0].x = x0, v[0].y = y0, v[0].u = u0, v[0].v = v0;
    v[1].x = x0, v[1].y = y1, v[1].u = u0, v[1].v = v1;
    v[2].x = x1, v[2].y = y1, v[2].u = u1, v[2].v = v1;
    v[3].x = x1, v[3].y = y0, v[3].u = u1, v[3].v = v0;
    glEnable(GL_BLEND);
    // Set after BindMaterial so that sprites blend whatever their material's queue. With depth
    // writes off, overlapping sprites layer by draw order.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawStream(v, {0, 1, 2, 2, 3, 0}, r.transform()->localToWorldMatrix());
}

void GLBackend::DrawLine(Renderer& r, const Camera& camera) {
    auto& lr = static_cast<LineRenderer&>(r);
    std::vector<Vector3> pts = lr.WorldPositions();
    if (pts.size() < 2) return;
    // Repeating the first point adds the closing segment: three points become four, joined by
    // three segments.
    if (lr.loop) pts.push_back(pts.front());
    Material* m = r.sharedMaterial();
    BindMaterial(m ? m : Material::Default(), nullptr, Color::white, false);
    const Vector3 eye = camera.transform()->position();
    std::vector<GLVertex> verts;
    std::vector<std::uint32_t> idx;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        // Inner points take their direction from both neighbours, which smooths the bend; the two
        // ends use their single segment.
        Vector3 prev = pts[i > 0 ? i - 1 : i], next = pts[i + 1 < n ? i + 1 : i];
        Vector3 tangent = (next - prev).normalized();
        // Perpendicular to both the line and the view direction, so the ribbon turns its width
        // towards the eye.
        Vector3 side = Vector3::Cross(tangent, (eye - pts[i]).normalized()).normalized();
        // Runs by point index, not by length: five points give 0, 0.25, 0.5, 0.75 and 1. At least
        // two points remain here, so the divisor is not zero.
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
            // Point i owns vertices 2i and 2i + 1. For i = 1 the two triangles are 2, 3, 5 and 5,
            // 4, 2, reaching on to the next point's pair.
            auto k = static_cast<std::uint32_t>(i * 2);
            idx.insert(idx.end(), {k, k + 1, k + 3, k + 3, k + 2, k});
        }
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawStream(verts, idx, Matrix4x4::identity);
}

void GLBackend::DrawParticles(Renderer& r, const Camera& camera) {
    auto* ps = r.gameObject()->GetComponent<ParticleSystem>();
    if (!ps || ps->particles().empty()) return;
    Material* m = r.sharedMaterial();
    Bound b = BindMaterial(m ? m : Material::Default(), nullptr, Color::white, false);
    // An additive material keeps the blend function BindMaterial chose; others get alpha blending
    // even when their queue is opaque.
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
        // World-space particles already hold world positions, so applying the transform to them
        // would move them twice.
        Vector3 w = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        order.push_back({w, &p, (w - eye).sqrMagnitude()});
    }
    // Farthest first, since alpha blending needs what lies behind to be drawn already. Squared
    // distances sort the same as real ones and save the roots.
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
            // Rotates the corner in the camera's plane. At 90 degrees the corner (1, 1) goes to
            // (-1, 1), a counter-clockwise turn.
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
    // The corners were built in world space, so the model matrix is the identity.
    DrawStream(verts, idx, Matrix4x4::identity);
}

void GLBackend::DrawScreenTriangles(const std::vector<GLVertex>& verts,
                                    const std::vector<std::uint32_t>& indices, GLuint texture,
                                    bool alphaTexture, const Rect* clip) {
    if (!ok_ || verts.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenW_, screenH_);
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        // glScissor rejects negative sizes, hence the clamp to 0, which makes an inverted
        // rectangle clip everything. An x of 10.5 and a width of 20.2 become 10 and 21.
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
    // Keeps DrawStream on this program, because BindMaterial is not involved here.
    bound_ = &unlit_;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
    glUniform1i(unlit_.Uniform("_MainTex"), 0);
    glUniform1f(unlit_.Uniform("uAlphaOnly"), alphaTexture ? 1.0f : 0.0f);
    ApplyClip(unlit_, nullptr);
    SetColor(unlit_, "_Color", Color::white);
    glUniform4f(unlit_.Uniform("_MainTex_ST"), 1, 1, 0, 0);
    // SetModel uploads viewProj_, so the pixel projection is swapped in for this draw and the
    // camera's matrix put back afterwards.
    const Matrix4x4 saved = viewProj_;
    viewProj_ =
        Matrix4x4::Ortho(0, static_cast<float>(screenW_), 0, static_cast<float>(screenH_), -1000, 1000);
    DrawStream(verts, indices, Matrix4x4::identity);
    viewProj_ = saved;
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
}

}  // namespace engine::gl
