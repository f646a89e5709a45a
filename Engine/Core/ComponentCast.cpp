/*
 * Keeps the process-wide map from dynamic type to cast table and the counter that numbers queried
 * types. For takes the mutex, while Set works on atomics alone and may run on several threads at
 * once.
 */
#include "Engine/Core/ComponentCast.h"

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace engine::detail {

namespace {
std::mutex& TablesMutex() {
    static std::mutex m;
    return m;
}
// Never destroyed: a lookup may run while static objects are torn down.
std::map<std::type_index, std::unique_ptr<CastTable>>& Tables() {
    static auto* tables = new std::map<std::type_index, std::unique_ptr<CastTable>>();
    return *tables;
}
std::atomic<int> g_nextSlot{0};
}  // namespace

CastTable::Chunk::Chunk() {
    // Zero is a valid offset, so entries need an explicit "unknown" value.
    for (auto& o : offset) o.store(kUnknown, std::memory_order_relaxed);
}

CastTable::~CastTable() {
    for (auto& c : chunks_) delete c.load(std::memory_order_relaxed);
}

CastTable* CastTable::For(const std::type_info& dynamicType) {
    std::lock_guard lock(TablesMutex());
    auto& slot = Tables()[std::type_index(dynamicType)];
    if (!slot) slot = std::make_unique<CastTable>();
    return slot.get();
}

int CastTable::NewSlot() { return g_nextSlot.fetch_add(1, std::memory_order_relaxed); }

void CastTable::Set(int slot, int32_t offset) {
    if (slot < 0 || slot >= kChunkSize * kChunks) return;
    auto& entry = chunks_[slot / kChunkSize];
    Chunk* c = entry.load(std::memory_order_acquire);
    if (!c) {
        auto fresh = std::make_unique<Chunk>();
        // Two threads may both build the chunk. The loser's exchange fails and loads the winner's
        // chunk into c, and its own is freed by `fresh`. Slot 130 lands in chunk 2, entry 2.
        if (entry.compare_exchange_strong(c, fresh.get(), std::memory_order_acq_rel)) c = fresh.release();
    }
    c->offset[slot % kChunkSize].store(offset, std::memory_order_relaxed);
}

}  // namespace engine::detail
