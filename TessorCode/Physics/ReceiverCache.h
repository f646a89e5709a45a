#pragma once
// A receiver found by interface on an object or its nearest ancestor, held
// through a handle to its component: it reads as empty once that component
// is destroyed, and is then looked up again.
#include "Engine/Core/Component.h"
#include "Engine/Core/SceneObject.h"

namespace Tessor {

// A receiver found by interface, held through a handle and looked up again once gone.
template <typename I>
class ReceiverCache {
public:
    // The cached receiver, or a fresh look-up from `from` upward when there is none.
    I* Get(const engine::SceneObject* from) {
        if (I* live = Cached()) return live;
        iface_ = nullptr;
        owner_ = nullptr;
        if (!from) return nullptr;
        I* found = from->GetComponentInParent<I>();
        auto* component = dynamic_cast<engine::Component*>(found);
        if (!component) return nullptr;
        iface_ = found;
        owner_ = component;
        return found;
    }
    // The receiver if it is still alive (no look-up).
    I* Cached() const { return owner_.TryGet() ? iface_ : nullptr; }

private:
    engine::Ref<engine::Component> owner_;
    I* iface_ = nullptr;
};

}  // namespace Tessor
