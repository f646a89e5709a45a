#pragma once
// Internal to the GL backend's sources: helpers its parts share.
#include "Engine/Math/Color.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Render/GL/GLProgram.h"

namespace engine {
class Mesh;
}

namespace engine::gl {

// Whether the mesh is one of the built-in closed convex solids (cube, sphere,
// cylinder, capsule): seen from outside, each of its back faces lies behind
// one of its front faces, so leaving the back faces out changes no pixel.
bool IsClosedConvex(const Mesh& mesh);
// Leaves out the back faces of what is drawn next when `cull`, else draws
// both sides. `toClip` (object to clip space) tells which winding faces the
// viewer: a mirroring transform turns it over.
void SetFaceCulling(bool cull, const Matrix4x4& toClip);

// Sets a vec4 colour uniform of the program, when it has one of that name.
void SetColor(GLProgram& p, const char* name, const Color& c);

}  // namespace engine::gl
