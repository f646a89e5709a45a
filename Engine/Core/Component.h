#pragma once
// A component attached to one scene object.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace engine {

class SceneObject;
class Transform;
class Behaviour;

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
    SceneObject* gameObject_ = nullptr;
    Behaviour* behaviour_ = nullptr;
    uint8_t quiet_ = 0;
};

}  // namespace engine
