#pragma once
// What a dynamic_cast from a component to a queried type gives depends only on
// the component's dynamic type. The component lookups ask it for every
// component they pass, so the answer is worked out once per (dynamic type,
// queried type) and kept as the offset of the queried part: later lookups are
// two loads and a compare instead of a walk over the class hierarchy with a
// string compare per base.
#include <atomic>
#include <cstdint>
#include <limits>
#include <typeinfo>

namespace engine::detail {

// Remembers per dynamic type what a cast to a queried type gives.
class CastTable {
public:
    // Not worked out yet.
    static constexpr int32_t kUnknown = std::numeric_limits<int32_t>::min();
    // The dynamic type is not one (or is an ambiguous one).
    static constexpr int32_t kNone = kUnknown + 1;

    CastTable() = default;
    CastTable(const CastTable&) = delete;
    CastTable& operator=(const CastTable&) = delete;
    ~CastTable();

    // The table of one dynamic type; made on first use, kept for the process.
    static CastTable* For(const std::type_info& dynamicType);
    // A number for each queried type, counted up from 0 (see CastSlot).
    static int NewSlot();

    int32_t Get(int slot) const {
        if (slot < 0 || slot >= kChunkSize * kChunks) return kUnknown;
        const Chunk* c = chunks_[slot / kChunkSize].load(std::memory_order_acquire);
        return c ? c->offset[slot % kChunkSize].load(std::memory_order_relaxed) : kUnknown;
    }
    // Keeps the answer for `slot`; slots past the table's capacity are not kept.
    void Set(int slot, int32_t offset);

private:
    static constexpr int kChunkSize = 64;
    static constexpr int kChunks = 64;
    struct Chunk {
        Chunk();
        std::atomic<int32_t> offset[kChunkSize];
    };
    std::atomic<Chunk*> chunks_[kChunks] = {};
};

// The slot of a queried type. One per instantiation; should a shared library
// end up with a copy of its own, that copy merely gets another slot.
template <typename T>
int CastSlot() {
    static const int slot = CastTable::NewSlot();
    return slot;
}

}  // namespace engine::detail
