#pragma once
// Small framework types: an empty system base, a hand-driven stand-in for a
// behaviour, the life-cycle interfaces, and editor markers.
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"

namespace Tessor {

class BaseMonoSys {};

// Mimics a behaviour for objects that their owner drives by hand: the owner
// calls these at the matching moments.
class VxMonoBehaviour {
public:
    virtual ~VxMonoBehaviour() = default;
    engine::Ref<engine::SceneObject> gameObject;
    engine::Ref<engine::Transform> transform;
    std::string name;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
};

// Life-cycle interface: told when the object wakes.
class IAwake {
public:
    virtual ~IAwake() = default;
    virtual void Awake() = 0;
};
// Life-cycle interface: told when the object is enabled.
class IOnEnable {
public:
    virtual ~IOnEnable() = default;
    virtual void OnEnable() = 0;
};
// Life-cycle interface: told before the first update.
class IStart {
public:
    virtual ~IStart() = default;
    virtual void Start() = 0;
};
// Life-cycle interface: told at every physics step.
class IFixedUpdate {
public:
    virtual ~IFixedUpdate() = default;
    virtual void FixedUpdate() = 0;
};
// Life-cycle interface: told every frame.
class IUpdate {
public:
    virtual ~IUpdate() = default;
    virtual void Update() = 0;
};
// Life-cycle interface: told when the object is disabled.
class IOnDisable {
public:
    virtual ~IOnDisable() = default;
    virtual void OnDisable() = 0;
};
// Life-cycle interface: told when the object is destroyed.
class IOnDestroy {
public:
    virtual ~IOnDestroy() = default;
    virtual void OnDestroy() = 0;
};

// Editor markers (nothing at run time reads them): a quick action method, and a
// class whose child references an editor tool fills in.
struct QuickMethod {};
struct AAutoQuote {};

// An editor marker component; it does nothing at run time.
class MonoAutoQuote : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
};

}  // namespace Tessor
