#pragma once
// A last-in first-out pool of objects. Engine objects are held through
// engine::Ref (a destroyed object counts as nothing); other types through
// std::shared_ptr.
#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "Engine/Core/Object.h"
#include "TessorCode/Pool/IPool.h"

namespace Tessor {

template <typename T>
using PoolHandle =
    std::conditional_t<std::is_base_of_v<engine::Object, T>, engine::Ref<T>, std::shared_ptr<T>>;

// A last-in first-out pool of objects.
template <typename T>
class Pool : public IPool {
public:
    using Handle = PoolHandle<T>;

    // The stored objects; the top of the stack is the back.
    std::vector<Handle> data;

    // The top of the stack; nothing when empty.
    virtual Handle Spawn() {
        if (data.empty()) return Handle{};
        Handle t = data.back();
        data.pop_back();
        return t;
    }
    // Stores `t` unless it is nothing or already stored.
    virtual void Recycle(Handle t) {
        if (IsNothing(t) || Contains(t)) return;
        data.push_back(std::move(t));
    }
    void Clear() override { data.clear(); }
    int HasCount() override { return static_cast<int>(data.size()); }

protected:
    static bool IsNothing(const Handle& h) {
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            return h.IsNull();
        } else {
            return h == nullptr;
        }
    }
    bool Contains(const Handle& t) const { return std::find(data.begin(), data.end(), t) != data.end(); }
};

}  // namespace Tessor
