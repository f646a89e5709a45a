/*
 * Draws a wire sphere at the object's position each frame while debug drawing is enabled.
 */
#include "TessorCodeTool/Behaviours/Units/OUDrawPoint.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Render/DebugDraw.h"

namespace Tessor {

// Drawn in LateUpdate so the sphere shows where the object stands after this frame's Update calls.
void OUDrawPoint::LateUpdate() {
    if (engine::DebugDraw::enabled())
        engine::DebugDraw::DrawWireSphere(transform()->position(), radius, color);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OUDrawPoint;
    engine::reflect::Class<OUDrawPoint>("Tessor.OUDrawPoint")
        .Constructible()
        .Field("radius", &OUDrawPoint::radius)
        .Field("color", &OUDrawPoint::color);
}
