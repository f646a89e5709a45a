#pragma once
// Clipping variants of the built-in shaders: a shader whose name ends with
// "_Clip" draws only the fragments whose world x and y lie inside the
// material's "_MinX", "_MinY", "_MaxX", "_MaxY" rectangle (a UI panel's
// corners, so a 3D model shown in a panel stays inside it).
#include <string>

#include "Engine/Math/Rect.h"

namespace engine {
class Material;
}

namespace engine::gl {

class GLProgram;

// True when the material's shader is a clipping variant with a rectangle.
bool ClipRectOf(const Material* material, Rect& worldRect);
// Sets (or clears, for null or an unclipped material) the program's clip uniforms.
void ApplyClip(GLProgram& program, const Material* material);

}  // namespace engine::gl
