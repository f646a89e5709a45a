#include "Engine/Core/PointerListeners.h"

#include <cstdint>
#include <cstring>

#include "Engine/Core/Behaviour.h"

namespace engine {

namespace {

int gPointerListenerCount = 0;
void (*gFirstPointerHook)() = nullptr;

using PointerMoment = void (Behaviour::*)();

// The function a virtual member resolves to for `b`: with the Itanium C++ ABI a
// pointer to a virtual member holds one plus its byte offset in the vtable.
const void* PointerSlot(const void* object, PointerMoment m) {
    struct Rep {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    };
    static_assert(sizeof(PointerMoment) == sizeof(Rep));
    Rep r;
    std::memcpy(&r, &m, sizeof r);
    if (!(r.ptr & 1)) return reinterpret_cast<const void*>(r.ptr);
    const char* at = static_cast<const char*>(object) + r.adj;
    const void* const* table = *reinterpret_cast<const void* const* const*>(at);
    return table[(r.ptr - 1) / sizeof(void*)];
}

}  // namespace

int PointerListeners::count() { return gPointerListenerCount; }

bool PointerListeners::Hears(const Behaviour& b) {
    const void* plain = Behaviour::plainTable_;
    if (!plain) return true;
    const void* self = &b;
    for (PointerMoment m :
         {&Behaviour::OnMouseEnter, &Behaviour::OnMouseOver, &Behaviour::OnMouseExit, &Behaviour::OnMouseDown,
          &Behaviour::OnMouseDrag, &Behaviour::OnMouseUp, &Behaviour::OnMouseUpAsButton})
        if (PointerSlot(self, m) != PointerSlot(&plain, m)) return true;
    return false;
}

void PointerListeners::SetFirstHook(void (*hook)()) { gFirstPointerHook = hook; }

void PointerListeners::Note(Behaviour* b) {
    // A behaviour's type is fixed once it is enabled: look at it once.
    b->pointerChecked_ = true;
    if (b->pointerCounted_ || !Hears(*b)) return;
    b->pointerCounted_ = true;
    if (gPointerListenerCount++ == 0 && gFirstPointerHook) gFirstPointerHook();
}

void PointerListeners::Forget(Behaviour* b) {
    if (!b->pointerCounted_) return;
    b->pointerCounted_ = false;
    --gPointerListenerCount;
}

}  // namespace engine
