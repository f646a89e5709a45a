#pragma once
// A manager held by the framework root: the manager interface together with a
// handle on its component, so a manager whose component was destroyed reads
// as null and is skipped, never reached.
#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "TessorCode/Core/IMa.h"

namespace Tessor {

// A manager held by the framework root through a handle on its component.
class MaHandle {
public:
    MaHandle() = default;
    MaHandle(IMa* ma, engine::Component* owner) : ma_(ma), owner_(owner) {}

    // Null when empty or when its component is destroyed (or being destroyed).
    IMa* get() const {
        if (!ma_) return nullptr;
        engine::Component* c = owner_.TryGet();
        if (!c || c->destroyRequested()) return nullptr;
        return ma_;
    }
    explicit operator bool() const { return get() != nullptr; }
    IMa* operator->() const { return get(); }
    bool IsEmpty() const { return ma_ == nullptr; }

private:
    IMa* ma_ = nullptr;
    engine::Ref<engine::Component> owner_;
};

}  // namespace Tessor
