/*
 * Keeps the GPU copies of meshes, textures and render targets, each in a map keyed by the engine
 * object's instance ID. A copy is made on first request and sent again when its stored version
 * differs from the object's, so callers ask for it at each use instead of tracking changes. Every
 * entry also holds the object's life handle, by which Collect later finds entries whose object is
 * gone. All of this, the destructor included, needs the GL context to be current.
 */
#include "Engine/Render/GL/GLResources.h"

#include "Engine/Render/GL/GLProgram.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/RenderTexture.h"
#include "Engine/Render/Texture.h"

namespace engine::gl {
namespace {

void FreeMesh(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g = {};
}

// Clears just the GL names, unlike FreeMesh, because TargetFor calls this on a live entry to
// resize it and the life handle must survive.
void FreeTarget(GpuTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t.fbo = t.color = t.depth = 0;
}

// Changes whichever texture is bound to GL_TEXTURE_2D, so the caller binds first. The minifying
// filter must be one without mipmaps, because only level 0 is uploaded and the default filter
// would leave the texture incomplete.
void ApplySampling(const Texture& t) {
    GLint filter = t.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    GLint wrap = GL_REPEAT;
    switch (t.wrapMode()) {
        case TextureWrapMode::Clamp:
            wrap = GL_CLAMP_TO_EDGE;
            break;
        case TextureWrapMode::Mirror:
        case TextureWrapMode::MirrorOnce:
            wrap = GL_MIRRORED_REPEAT;
            break;
        default:
            break;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

GLResources::~GLResources() {
    for (auto& [id, m] : meshes_) FreeMesh(m);
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.texture);
    for (auto& [id, t] : targets_) FreeTarget(t);
}

void GLResources::Upload(const Mesh& mesh, GpuMesh& g) {
    const int n = mesh.vertexCount();
    const auto& pos = mesh.vertices();
    const auto& nor = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    // An optional stream counts only if it has one entry per vertex. Otherwise the GLVertex
    // defaults stay: normal (0, 0, -1), uv (0, 0) and white.
    const bool hasN = static_cast<int>(nor.size()) == n, hasUv = static_cast<int>(uv.size()) == n,
               hasC = static_cast<int>(col.size()) == n;
    std::vector<GLVertex> verts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        GLVertex& v = verts[static_cast<size_t>(i)];
        v.x = pos[i].x, v.y = pos[i].y, v.z = pos[i].z;
        if (hasN) v.nx = nor[i].x, v.ny = nor[i].y, v.nz = nor[i].z;
        if (hasUv) v.u = uv[i].x, v.v = uv[i].y;
        if (hasC) v.r = col[i].r, v.g = col[i].g, v.b = col[i].b, v.a = col[i].a;
    }
    std::vector<GLuint> indices;
    g.subMeshes.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tris = mesh.GetTriangles(s);
        // All submeshes share one index buffer and each remembers its slice: 6 indices followed by
        // 3 give the ranges {0, 6} and {6, 3}. Indices outside the vertex array are left out, so
        // the GPU never reads past the vertex buffer, and the count is taken from what was kept.
        GpuMesh::Range r{static_cast<GLint>(indices.size()), 0};
        for (int idx : tris)
            if (idx >= 0 && idx < n) indices.push_back(static_cast<GLuint>(idx));
        r.count = static_cast<GLsizei>(indices.size()) - r.first;
        g.subMeshes.push_back(r);
    }
    // Later uploads refill the same GL objects, so their names stay valid across versions.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GLVertex)), verts.data(),
                 GL_STATIC_DRAW);
    SetVertexLayout();
    // The element buffer binding is part of the VAO's state, so it has to be made while the VAO is
    // bound and must not be undone before the VAO is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.version = mesh.version();
    ++uploads_;
}

GpuMesh& GLResources::MeshFor(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.GetInstanceID()];
    if (!g.life) g.life = mesh.life();
    // The VAO test catches a new entry whose initial version happens to equal the mesh's.
    if (g.version != mesh.version() || !g.vao) Upload(mesh, g);
    return g;
}

GLuint GLResources::TextureFor(Texture& texture) {
    // A render texture is sampled through its framebuffer's colour texture, so what was drawn into
    // it needs no copy.
    if (auto* rt = dynamic_cast<RenderTexture*>(&texture)) return TargetFor(*rt).color;
    auto* t2 = dynamic_cast<Texture2D*>(&texture);
    if (!t2) return 0;
    GpuTexture& g = textures_[texture.GetInstanceID()];
    if (!g.life) g.life = texture.life();
    if (!g.texture) glGenTextures(1, &g.texture);
    if (g.version != texture.version()) {
        glBindTexture(GL_TEXTURE_2D, g.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A texture without area becomes a single transparent texel, which keeps it valid to
        // sample.
        const int w = t2->width() > 0 ? t2->width() : 1, h = t2->height() > 0 ? t2->height() : 1;
        static const std::uint8_t clear[4] = {0, 0, 0, 0};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t2->width() > 0 && t2->height() > 0 ? t2->rawData() : clear);
        ApplySampling(texture);
        g.version = texture.version();
        g.width = w, g.height = h;
        ++uploads_;
    }
    return g.texture;
}

GpuTarget& GLResources::TargetFor(RenderTexture& rt) {
    GpuTarget& t = targets_[rt.GetInstanceID()];
    if (!t.life) t.life = rt.life();
    const int w = rt.width(), h = rt.height();
    // GL storage is not resized in place: a new size frees all three objects and builds them
    // again, starting from the CPU pixels.
    if (!t.fbo || t.width != w || t.height != h) {
        FreeTarget(t);
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rt.pixels().data());
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &t.fbo);
        GLint previous = 0;
        // The caller may be in the middle of drawing into another framebuffer, so its binding is
        // put back after the setup.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        t.width = w, t.height = h;
        // The pixels went up with the allocation above, so recording the version avoids a second
        // upload below.
        t.version = rt.version();
    }
    glBindTexture(GL_TEXTURE_2D, t.color);
    ApplySampling(rt);
    if (t.version != rt.version()) {
        // The CPU pixels were written (Fill, SetPixel, a CPU blit): send them up.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rt.pixels().data());
        t.version = rt.version();
    }
    return t;
}

// Copies the framebuffer into the texture's CPU pixels, bottom row first. It stalls until the GPU
// has finished the drawing concerned.
void GLResources::ReadBack(RenderTexture& rt) {
    GpuTarget& t = TargetFor(rt);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, rt.pixels().data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // CPU and GPU now hold the same image; without this, a differing version would make the next
    // TargetFor send it straight back up.
    t.version = rt.version();
}

// Frees the GL objects of entries whose engine object no longer exists. The life handle is asked
// instead of the object itself, which may already be destroyed. Continuing from the iterator that
// erase returns keeps the loops valid while they remove entries.
void GLResources::Collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.life || !it->second.life->object) {
            FreeMesh(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.life || !it->second.life->object) {
            glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (!it->second.life || !it->second.life->object) {
            FreeTarget(it->second);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
