#pragma once
// A component attached to one scene object.
#include <cstdint>
#include <atomic>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "Engine/Core/ComponentCast.h"
#include "Engine/Core/Object.h"

namespace engine {

class SceneObject;
class Transform;
class Behaviour;

// A component attached to one scene object.
class Component : public Object {
    RTTR_ENABLE(Object)
public:
    Component() = default;
    ~Component() override;

    SceneObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    // Lookups on the owning object (see SceneObject for details). `S` only
    // defers the lookup: callers include SceneObject.h.
    template <typename T, typename S = SceneObject>
    T* GetComponent() const {
        return gameObject_ ? static_cast<S*>(gameObject_)->template GetComponent<T>() : nullptr;
    }
    template <typename T, typename S = SceneObject>
    std::vector<T*> GetComponents() const {
        return gameObject_ ? static_cast<S*>(gameObject_)->template GetComponents<T>() : std::vector<T*>{};
    }
    template <typename T, typename S = SceneObject>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return gameObject_ ? static_cast<S*>(gameObject_)->template GetComponentInChildren<T>(includeInactive)
                           : nullptr;
    }
    template <typename T, typename S = SceneObject>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        return gameObject_
                   ? static_cast<S*>(gameObject_)->template GetComponentsInChildren<T>(includeInactive)
                   : std::vector<T*>{};
    }
    template <typename T, typename S = SceneObject>
    T* GetComponentInParent(bool includeInactive = false) const {
        return gameObject_ ? static_cast<S*>(gameObject_)->template GetComponentInParent<T>(includeInactive)
                           : nullptr;
    }

    std::string ToString() const override;

    // Engine-internal moments for engine components (physics bodies, renderers,
    // canvases). Game code uses the Behaviour callbacks instead.
    virtual void OnAttached() {}
    // The component started to take part in the world (enabled and active).
    virtual void OnEngineEnable();
    virtual void OnEngineDisable();
    // The object (or an ancestor) got a new parent.
    virtual void OnParentChanged() {}
    // Whether this component counts as enabled (Behaviour has a flag; others are always on).
    virtual bool IsEnabledSelf() const { return true; }
    // The component as a Behaviour, without a dynamic cast (the scene graph asks often).
    Behaviour* AsBehaviour() { return behaviour_; }

    // Moments whose empty default ran on this component: the scene graph does
    // not call them again (an override never reaches the default).
    enum QuietMoment : uint8_t {
        kQuietEngineEnable = 1,
        kQuietEngineDisable = 2,
        kQuietEnable = 4,
        kQuietDisable = 8,
    };
    bool IsQuiet(uint8_t moment) const { return (quiet_ & moment) != 0; }

protected:
    void DestroyNow() override;

private:
    friend class SceneObject;
    friend class Behaviour;

    // The component as a T, null when it is none: what dynamic_cast<T*> gives,
    // answered from its dynamic type's table after the first time.
    template <typename T>
    T* CastTo() {
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_base_of_v<U, Component>) {
            return this;
        } else {
            const int slot = detail::CastSlot<U>();
            detail::CastTable* table = castTable_.load(std::memory_order_relaxed);
            if (!table) {
                table = detail::CastTable::For(typeid(*this));
                castTable_.store(table, std::memory_order_relaxed);
            }
            char* self = reinterpret_cast<char*>(this);
            int32_t offset = table->Get(slot);
            if (offset == detail::CastTable::kUnknown) {
                U* t = dynamic_cast<U*>(this);
                table->Set(slot, t ? static_cast<int32_t>(reinterpret_cast<char*>(t) - self)
                                   : detail::CastTable::kNone);
                return t;
            }
            return offset == detail::CastTable::kNone ? nullptr : reinterpret_cast<U*>(self + offset);
        }
    }

    SceneObject* gameObject_ = nullptr;
    Behaviour* behaviour_ = nullptr;
    uint8_t quiet_ = 0;
    // The cast table of the dynamic type, looked up on the first cast.
    std::atomic<detail::CastTable*> castTable_{nullptr};
};

}  // namespace engine
