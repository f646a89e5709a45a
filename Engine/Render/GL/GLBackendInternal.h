#pragma once
// Internal to the GL backend's sources: helpers its parts share.
#include "Engine/Math/Color.h"
#include "Engine/Render/GL/GLProgram.h"

namespace engine::gl {

// Sets a vec4 colour uniform of the program, when it has one of that name.
void SetColor(GLProgram& p, const char* name, const Color& c);

}  // namespace engine::gl
