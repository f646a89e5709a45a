#include "Engine/Core/ObjectLife.h"

#include <atomic>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TANK_LIFE_SLAB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TANK_LIFE_SLAB_ASAN 1
#endif
#endif
#ifdef TANK_LIFE_SLAB_ASAN
#include <sanitizer/asan_interface.h>
// A free slot is poisoned, so a handle that reached a freed block is caught
// as it would be on the heap.
#define TANK_LIFE_SLAB_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TANK_LIFE_SLAB_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TANK_LIFE_SLAB_POISON(p, n) ((void)(p), (void)(n))
#define TANK_LIFE_SLAB_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

constinit ObjectLife ObjectLife::neverSet{};

namespace {

struct LifeSlabFreeSlot {
    LifeSlabFreeSlot* next;
};
static_assert(sizeof(LifeSlabFreeSlot) <= ObjectLifeSlab::kSlotSize);

struct LifeSlabState {
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    LifeSlabFreeSlot* freeSlots = nullptr;
    unsigned char* fresh = nullptr;  // the unused rest of the newest slab
    std::size_t freshLeft = 0;
    std::size_t inUse = 0;
    std::vector<unsigned char*> slabs;  // kept so that they stay reachable
};

LifeSlabState& LifeSlab() {
    static auto* s = new LifeSlabState();  // outlives every handle held by another library's statics
    return *s;
}

// Handles are made and dropped on the main thread almost always: the lock is
// a flag that is free every time in practice.
class LifeSlabLock {
public:
    explicit LifeSlabLock(LifeSlabState& s) noexcept : s_(s) {
        while (s_.busy.test_and_set(std::memory_order_acquire))
            while (s_.busy.test(std::memory_order_relaxed)) {
            }
    }
    ~LifeSlabLock() { s_.busy.clear(std::memory_order_release); }
    LifeSlabLock(const LifeSlabLock&) = delete;
    LifeSlabLock& operator=(const LifeSlabLock&) = delete;

private:
    LifeSlabState& s_;
};

bool FitsLifeSlot(std::size_t bytes, std::size_t align) {
    return bytes <= ObjectLifeSlab::kSlotSize && align <= ObjectLifeSlab::kSlotAlign;
}

}  // namespace

void* ObjectLifeSlab::Allocate(std::size_t bytes, std::size_t align) {
    if (!FitsLifeSlot(bytes, align)) return ::operator new(bytes, std::align_val_t(align));
    LifeSlabState& s = LifeSlab();
    LifeSlabLock lock(s);
    void* slot;
    if (LifeSlabFreeSlot* f = s.freeSlots) {
        TANK_LIFE_SLAB_UNPOISON(f, kSlotSize);
        s.freeSlots = f->next;
        slot = f;
    } else {
        if (s.freshLeft == 0) {
            s.slabs.reserve(s.slabs.size() + 1);  // may throw: nothing changed yet
            auto* slab = static_cast<unsigned char*>(::operator new(kSlotSize* kSlotsPerSlab));
            s.slabs.push_back(slab);
            TANK_LIFE_SLAB_POISON(slab, kSlotSize * kSlotsPerSlab);
            s.fresh = slab;
            s.freshLeft = kSlotsPerSlab;
        }
        slot = s.fresh;
        TANK_LIFE_SLAB_UNPOISON(slot, kSlotSize);
        s.fresh += kSlotSize;
        --s.freshLeft;
    }
    ++s.inUse;
    return slot;
}

void ObjectLifeSlab::Release(void* p, std::size_t bytes, std::size_t align) noexcept {
    if (!p) return;
    if (!FitsLifeSlot(bytes, align)) {
        ::operator delete(p, std::align_val_t(align));
        return;
    }
    LifeSlabState& s = LifeSlab();
    LifeSlabLock lock(s);
    auto* f = static_cast<LifeSlabFreeSlot*>(p);
    f->next = s.freeSlots;
    s.freeSlots = f;
    TANK_LIFE_SLAB_POISON(f, kSlotSize);
    --s.inUse;
}

std::size_t ObjectLifeSlab::InUse() {
    LifeSlabState& s = LifeSlab();
    LifeSlabLock lock(s);
    return s.inUse;
}

}  // namespace engine
