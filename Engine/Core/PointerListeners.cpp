/*
 * Compares a behaviour's pointer methods with those of a plain table, and flags each one counted
 * so that its rise and fall of the shared count stay paired.
 */
#include "Engine/Core/PointerListeners.h"

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/MethodPointer.h"

namespace engine {

namespace {

int gPointerListenerCount = 0;
void (*gFirstPointerHook)() = nullptr;

using PointerMoment = void (Behaviour::*)();

}  // namespace

int PointerListeners::count() { return gPointerListenerCount; }

bool PointerListeners::Hears(const Behaviour& b) {
    // The address of this local stands in for an object whose first word is its vtable pointer.
    const void* plain = Behaviour::plainTable_;
    // With no table to compare against, the behaviour is taken as listening.
    if (!plain) return true;
    const void* self = &b;
    for (PointerMoment m :
         {&Behaviour::OnMouseEnter, &Behaviour::OnMouseOver, &Behaviour::OnMouseExit, &Behaviour::OnMouseDown,
          &Behaviour::OnMouseDrag, &Behaviour::OnMouseUp, &Behaviour::OnMouseUpAsButton})
        if (MethodTarget(self, m) != MethodTarget(&plain, m)) return true;
    return false;
}

void PointerListeners::SetFirstHook(void (*hook)()) { gFirstPointerHook = hook; }

void PointerListeners::Note(Behaviour* b) {
    // A behaviour's type is fixed once it is enabled: look at it once.
    b->pointerChecked_ = true;
    if (b->pointerCounted_ || !Hears(*b)) return;
    b->pointerCounted_ = true;
    // The count is already 1 when the hook runs; dropping to 0 and rising again calls it again.
    if (gPointerListenerCount++ == 0 && gFirstPointerHook) gFirstPointerHook();
}

void PointerListeners::Forget(Behaviour* b) {
    // One never counted must not lower the count.
    if (!b->pointerCounted_) return;
    b->pointerCounted_ = false;
    --gPointerListenerCount;
}

}  // namespace engine
