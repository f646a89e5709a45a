#include "Engine/Core/DestroyBarrier.h"

#include <vector>

#include "Engine/Core/Object.h"

namespace engine {
namespace {
std::vector<Object*>& RetiredObjects() {
    static auto* v = new std::vector<Object*>();  // outlives every other library's statics
    return *v;
}
}  // namespace

void DestroyBarrier::Free(Object* obj) {
    if (!obj) return;
    if (depth_ == 0) {
        delete obj;
        return;
    }
    RetiredObjects().push_back(obj);
    pending_ = true;
}

size_t DestroyBarrier::RetiredCount() { return RetiredObjects().size(); }

void DestroyBarrier::FreeRetired() noexcept {
    // A destructor may destroy more: those wait for this pass and go in the next.
    ++depth_;
    while (!RetiredObjects().empty()) {
        std::vector<Object*> batch;
        batch.swap(RetiredObjects());
        for (Object* o : batch) delete o;
    }
    pending_ = false;
    --depth_;
}

}  // namespace engine
