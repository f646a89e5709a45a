// Draws DebugDraw's live lines as GL lines in their vertex colours. Lines that
// ask for a depth test are drawn first with it, the rest on top of everything.
#include "Engine/Render/GL/GLApi.h"

#include "Engine/Render/DebugDraw.h"
#include "Engine/Render/GL/GLBackend.h"
#include "Engine/Render/Material.h"

namespace engine::gl {

// Expands each line into two coloured vertices in CPU memory and streams them through one buffer,
// with one draw call per non-empty pass.
void GLBackend::DrawDebugLines() {
    if (!DebugDraw::enabled()) return;
    const std::vector<DebugLine>& lines = DebugDraw::Lines();
    if (lines.empty()) return;
    BindMaterial(Material::Default(), nullptr, Color::white, false);
    // Line endpoints are used as world positions, so the model matrix is the identity.
    SetModel(unlit_, Matrix4x4::identity);
    glEnable(GL_BLEND);
    // Alpha takes the source with factor one, so a line of alpha 0.5 over a target alpha of 0
    // leaves 0.5, not the 0.25 that GL_SRC_ALPHA would give.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Lines may test depth but do not write it, so they cannot hide what is drawn later.
    glDepthMask(GL_FALSE);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    for (int pass = 0; pass < 2; ++pass) {
        const bool depth = pass == 0;
        std::vector<GLVertex> verts;
        for (const DebugLine& l : lines) {
            if (l.depthTest != depth) continue;
            for (const Vector3* p : {&l.start, &l.end}) {
                GLVertex v;
                v.x = p->x, v.y = p->y, v.z = p->z;
                v.r = l.color.r, v.g = l.color.g, v.b = l.color.b, v.a = l.color.a;
                verts.push_back(v);
            }
        }
        if (verts.empty()) continue;
        if (depth)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GLVertex)), verts.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(verts.size()));
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    // Depth testing comes back on whichever pass ran last; blending stays enabled.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

}  // namespace engine::gl
