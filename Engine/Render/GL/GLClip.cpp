/*
 * Decides from a material whether drawing is limited to a world-space rectangle and passes that
 * decision to a program's uniforms, where the mesh fragment shaders discard what falls outside.
 */
#include "Engine/Render/GL/GLClip.h"

#include "Engine/Render/GL/GLProgram.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Shader.h"

namespace engine::gl {

namespace {
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

bool ClipRectOf(const Material* material, Rect& worldRect) {
    if (!material) return false;
    const Shader* shader = material->shader();
    if (!shader || !EndsWith(shader->name(), "_Clip") || !material->HasProperty("_MinX")) return false;
    const float minX = material->GetFloat("_MinX"), minY = material->GetFloat("_MinY");
    const float maxX = material->GetFloat("_MaxX"), maxY = material->GetFloat("_MaxY");
    worldRect = Rect(minX, minY, maxX - minX, maxY - minY);
    return true;
}

void ApplyClip(GLProgram& program, const Material* material) {
    Rect r;
    const bool on = ClipRectOf(material, r);
    // Written even when clipping is off, because a uniform keeps its value between draws and an
    // earlier material may have turned it on. The program must already be in use.
    glUniform1f(program.Uniform("uClipOn"), on ? 1.0f : 0.0f);
    if (on) glUniform4f(program.Uniform("uClipRect"), r.xMin(), r.yMin(), r.xMax(), r.yMax());
}

}  // namespace engine::gl
