#pragma once
// A component with an enabled flag and the life-cycle callbacks the frame
// loop calls. Overriding a callback is what subscribes a behaviour to it:
// behaviours that override nothing cost nothing per frame.
#include <functional>
#include <string>

#include "Engine/Core/Component.h"

namespace engine {

class Collision;
class Collider;
class Routine;
struct RoutineHandle;

// A component with an enabled flag and the frame loop's life-cycle moments.
class Behaviour : public Component {
    RTTR_ENABLE(Component)
public:
    Behaviour() {
        behaviour_ = this;
        // While this body runs the object is a plain Behaviour: its vtable is the one
        // a type that overrides no pointer moment shares (PointerListeners compares).
        plainTable_ = *reinterpret_cast<const void* const*>(this);
    }
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool e);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool IsEnabledSelf() const override { return enabled_; }

    // Life-cycle moments (empty by default).
    virtual void Awake() {}
    virtual void OnEnable();
    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnGUI();
    virtual void OnDisable();
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

    // Physics moments (the physics area calls them on the collider's object
    // and on its body's object). The empty defaults are defined once, in the
    // core library, so that a type that overrides none is known by its vtable.
    virtual void OnCollisionEnter(const Collision&);
    virtual void OnCollisionStay(const Collision&);
    virtual void OnCollisionExit(const Collision&);
    virtual void OnTriggerEnter(Collider*);
    virtual void OnTriggerStay(Collider*);
    virtual void OnTriggerExit(Collider*);
    // Whether this behaviour's type overrides a trigger moment (`triggers`) or a
    // collision moment: a contact nobody overrides has nothing to tell.
    bool HearsContacts(bool triggers) const;
    // Pointer moments on 3D objects: the main camera's ray through the mouse
    // position meets a collider of this object (the physics area calls them).
    // The empty defaults are defined once, in the core library, so that a type
    // that does not override them is known by its vtable.
    virtual void OnMouseEnter();
    virtual void OnMouseOver();
    virtual void OnMouseExit();
    virtual void OnMouseDown();
    virtual void OnMouseDrag();
    virtual void OnMouseUp();
    // Released over the same object it was pressed on.
    virtual void OnMouseUpAsButton();

    // Routines hosted on this behaviour: they stop when it is destroyed or its
    // object is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed invocation of a registered method by name (game time).
    void Invoke(const std::string& methodName, float delay);
    void InvokeRepeating(const std::string& methodName, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& methodName);
    bool IsInvoking(const std::string& methodName) const;
    // Same with a callable instead of a method name.
    void Invoke(std::function<void()> fn, float delay);

    // Frame-loop bookkeeping.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

protected:
    // Off the frame lists, routines stopped, invocations cancelled.
    void OnRetire() override;

private:
    friend class PlayerLoop;
    friend class SceneObject;
    friend class PointerListeners;
    static inline const void* plainTable_ = nullptr;
    bool enabled_ = true;
    bool pointerCounted_ = false;  // counted by PointerListeners
    bool pointerChecked_ = false;  // PointerListeners looked at its type
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable not yet
    // Per callback list: the slot in the loop's list, -1 when not listed.
    int slots_[5] = {-1, -1, -1, -1, -1};
    int startSlot_ = -1;
};

}  // namespace engine
