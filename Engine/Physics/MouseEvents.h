#pragma once
// Pointer moments on 3D objects. Once per frame, after the input update, a ray
// from the main camera through the mouse position finds the nearest collider
// (camera's culling mask, "Ignore Raycast" excluded); the collider's object is
// told OnMouseEnter / OnMouseOver / OnMouseExit as the pointer moves over it,
// OnMouseDown when the left button goes down on it, OnMouseDrag while it stays
// down, and OnMouseUp (plus OnMouseUpAsButton when released over the same
// object) when it comes up. Hooked when the physics world is first made.
// While no behaviour of a type that overrides one of these moments has been
// enabled (PointerListeners), a pass leaves the ray out; when the first one
// appears, the state is caught up with the rays of the passes that left it out.
#include "Engine/Core/Object.h"
#include "Engine/Core/SceneObject.h"

namespace engine {

// Pointer moments on 3D objects from a ray through the pointer.
class MouseEvents {
public:
    static void EnsureHooked();
    // One pass (the frame hook calls it).
    static void Process();
    // The object under the pointer at the last pass (null when none, and while
    // passes leave the ray out).
    static SceneObject* hovered();
    static void Reset();
};

}  // namespace engine
