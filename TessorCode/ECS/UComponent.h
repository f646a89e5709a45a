#pragma once
// Data components of the entity layer: plain objects an entity owns.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "Engine/Core/ComponentCast.h"

namespace Tessor::ECS {

class UEntity;

// Marker of data components (the world's pool takes any of them).
class UComponent {
public:
    UComponent() = default;
    // A copy has a cast table of its own (it may be of another dynamic type).
    UComponent(const UComponent&) {}
    UComponent& operator=(const UComponent&) { return *this; }
    virtual ~UComponent() = default;

    // The component as a T, null when it is none: what dynamic_cast<T*> gives,
    // answered from its dynamic type's table after the first time (lookups by
    // component type ask this of every component they pass).
    template <typename T>
    T* CastAs() {
        if constexpr (std::is_base_of_v<std::remove_cv_t<T>, UComponent>) {
            return this;
        } else {
            return CastAs<T>(engine::detail::CastSlot<std::remove_cv_t<T>>());
        }
    }
    // The same with T's slot (engine::detail::CastSlot<T>) looked up by the caller,
    // once for a whole search.
    template <typename T>
    T* CastAs(int slot) {
        using U = std::remove_cv_t<T>;
        const int32_t offset = castTable_ ? castTable_->Get(slot) : engine::detail::CastTable::kUnknown;
        if (offset == engine::detail::CastTable::kUnknown) [[unlikely]]
            return WorkOutCast<U>(slot);
        return offset == engine::detail::CastTable::kNone
                   ? nullptr
                   : reinterpret_cast<U*>(reinterpret_cast<char*>(this) + offset);
    }

private:
    template <typename U>
    [[gnu::noinline]] U* WorkOutCast(int slot) {
        if (!castTable_) castTable_ = engine::detail::CastTable::For(typeid(*this));
        U* t = dynamic_cast<U*>(this);
        castTable_->Set(slot,
                        t ? static_cast<int32_t>(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(this))
                          : engine::detail::CastTable::kNone);
        return t;
    }

    // The cast table of the dynamic type, looked up on the first cast (the
    // entity layer is used from one thread at a time).
    engine::detail::CastTable* castTable_ = nullptr;
};

// The base of the components an entity holds. `entity` is set by the entity's
// initialisation; it is weak because the entity owns its components.
class UBaseComponent : public UComponent {
public:
    std::weak_ptr<UEntity> entity;
};

// A ready-made health component.
class UComHP : public UBaseComponent {
public:
    int32_t hp = 0;
};

// A plain collection of components.
class UComponentCol {
public:
    std::vector<std::shared_ptr<UBaseComponent>> bcs;

    void AddCom(std::shared_ptr<UBaseComponent> c) { bcs.push_back(std::move(c)); }
    template <typename T>
    std::shared_ptr<T> GetCom() const {
        for (const auto& c : bcs)
            if (T* t = c ? c->template CastAs<T>() : nullptr) return std::shared_ptr<T>(c, t);
        return nullptr;
    }
};

}  // namespace Tessor::ECS
