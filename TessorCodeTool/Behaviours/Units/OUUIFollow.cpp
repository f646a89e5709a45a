/*
 * Projects the target through the camera and writes the result to the widget each frame. Resolve
 * fills missing references on enabling and in SetTarget, and Place does nothing until target,
 * widget and camera all exist.
 */
#include "TessorCodeTool/Behaviours/Units/OUUIFollow.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Utility/FiniteCheck.h"

using namespace engine;

namespace Tessor {

// Fills only empty references, so assigned ones win. Update does not call it: if the camera is
// destroyed, following stops until the next OnEnable or SetTarget.
void OUUIFollow::Resolve() {
    if (rectTrans.IsNull()) rectTrans = transform()->AsRect();
    if (main.IsNull()) main = Camera::main();
}

void OUUIFollow::OnEnable() { Resolve(); }

// Resolves first because it may be called before OnEnable; a null target leaves the widget where
// it is.
void OUUIFollow::SetTarget(Transform* t) {
    target = t;
    Resolve();
    Place();
}

void OUUIFollow::Update() { Place(); }

void OUUIFollow::Place() {
    Transform* t = target.TryGet();
    RectTransform* rt = rectTrans.TryGet();
    Camera* cam = main.TryGet();
    if (!t || !rt || !cam) return;
    const Vector3 screen = cam->WorldToScreenPoint(t->position());
    const Vector3 now = rt->position();
    // A kept axis stays where it is: the offset applies to the followed axes
    // only (added to the kept one it would move the widget every frame).
    Vector3 p(screen.x + offsetX, screen.y + offsetY, 0);
    // With both flags set only y is kept: widget at (10, 20), screen point (100, 200) and offsetX
    // 5 give (105, 20).
    if (isIgnoreY)
        p.y = now.y;
    else if (isIgnoreX)
        p.x = now.x;
    // A NaN or infinite coordinate is dropped, leaving the last good position.
    if (!AllFinite(p)) return;
    rt->set_position(p);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OUUIFollow;
    engine::reflect::Class<OUUIFollow>("Tessor.OUUIFollow")
        .Constructible()
        .Field("target", &OUUIFollow::target)
        .Field("rectTrans", &OUUIFollow::rectTrans)
        .Field("canvas", &OUUIFollow::canvas)
        .Field("isIgnoreX", &OUUIFollow::isIgnoreX)
        .Field("isIgnoreY", &OUUIFollow::isIgnoreY)
        .Field("offsetY", &OUUIFollow::offsetY)
        .Field("offsetX", &OUUIFollow::offsetX)
        .Field("main", &OUUIFollow::main)
        .Method("SetTarget", &OUUIFollow::SetTarget);
}
