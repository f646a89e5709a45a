#pragma once
// The destroy barrier. While any call-out is on the stack (a behaviour's
// moment, a callback, an event handler, a hook), an object destroyed at once
// is gone for everyone (its OnDisable/OnDestroy ran, its handles are null, it
// left the scene and every list), but its memory and its components' memory
// are freed only when the outermost barrier goes. So code that holds `this`
// or a raw pointer across a call-out reads a destroyed object, never freed
// memory; it checks a handle and stops.
//
//   {
//       DestroyBarrier barrier;   // one per call-out; nesting is cheap
//       callback();
//   }                            // the outermost one frees what was destroyed
//
// Main thread only.
#include <cstddef>

namespace engine {

class Object;

class DestroyBarrier {
public:
    DestroyBarrier() noexcept { ++depth_; }
    ~DestroyBarrier() {
        if (--depth_ == 0 && pending_) FreeRetired();
    }
    DestroyBarrier(const DestroyBarrier&) = delete;
    DestroyBarrier& operator=(const DestroyBarrier&) = delete;

    // True while a call-out is on the stack.
    static bool Up() noexcept { return depth_ > 0; }
    // Frees a retired object now when no barrier is up, otherwise when the
    // outermost one goes (in the order they were retired).
    static void Free(Object* obj);
    // Objects retired and not yet freed (tests).
    static size_t RetiredCount();

private:
    static void FreeRetired() noexcept;
    static inline int depth_ = 0;
    static inline bool pending_ = false;
};

}  // namespace engine
