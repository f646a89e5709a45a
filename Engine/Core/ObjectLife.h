#pragma once
// The life block an object shares with its handles, and the slab the blocks
// live in.
//
// A handle resolves through its object's life block, so a loop over handles
// reads one block per handle: the blocks (each with its shared counts) are
// kept side by side in slabs rather than spread over the heap between the
// objects, which keeps the lines such a loop touches few.
#include <cstddef>
#include <new>

namespace engine {

class Object;

// Shared between an object and every handle to it; `object` turns null when
// the object is really gone.
struct ObjectLife {
    Object* object = nullptr;

    // The block of every handle that was never set: its object is always null,
    // so a handle tests one pointer whether it is empty or its object is gone.
    // Never owned, never counted, never written.
    static ObjectLife neverSet;
};

// Fixed-size slots for life blocks. Freed slots are reused first (the most
// recently freed one first); the slabs are never given back. Safe from any
// thread (a handle may be dropped off the main thread).
class ObjectLifeSlab {
public:
    // A life block with its shared counts fits in a slot; other requests
    // (another standard library's layout) go to operator new.
    static constexpr std::size_t kSlotSize = 24;
    static constexpr std::size_t kSlotAlign = 8;
    static constexpr std::size_t kSlotsPerSlab = 2048;

    static void* Allocate(std::size_t bytes, std::size_t align);
    static void Release(void* p, std::size_t bytes, std::size_t align) noexcept;
    // Slots handed out and not given back (tests).
    static std::size_t InUse();
};

// The allocator of life blocks (std::allocate_shared rebinds it to the block
// with its counts).
template <typename T>
struct ObjectLifeAllocator {
    using value_type = T;
    ObjectLifeAllocator() = default;
    template <typename U>
    ObjectLifeAllocator(const ObjectLifeAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(ObjectLifeSlab::Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { ObjectLifeSlab::Release(p, n * sizeof(T), alignof(T)); }

    template <typename U>
    bool operator==(const ObjectLifeAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine
