#pragma once
// A system behaviour on an entity's scene objects. The entity prepares and
// initialises it (PrepareInit, Init) and waits until IsInit() is true. A
// system that needs time sets set_IsInit(false) in PrepareInit and back to
// true when done; one that overrides nothing is ready at once.
#include <memory>

#include "Engine/Core/Behaviour.h"
#include "TessorCode/Core/IMa.h"

namespace Tessor::ECS {

class UEntity;

// A system behaviour on an entity's scene objects, prepared and initialised by its entity.
class USystemMono : public engine::Behaviour, public IMa {
    RTTR_ENABLE(engine::Behaviour)
public:
    bool isRunInit = false;
    // The entity it serves, set by the entity's initialisation.
    std::shared_ptr<UEntity> entity;
    float initTime = 0.0f;
    float timeout = 6.0f;

    bool IsInit() const override { return isInit; }
    virtual void set_IsInit(bool value) { isInit = value; }
    void Release() override {}
    virtual void PrepareInit() {}
    void Init() override {}
    virtual void EntityCompleteInit() {}

protected:
    bool isInit = true;
};

// Fixes which system components belong to the entity rooted here, and their order.
class UMonoInitOrder : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    std::vector<engine::Ref<USystemMono>> orderList;
};

// Lets code that meets this object (in a contact, say) find its entity.
class UEntityDelivery : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    std::shared_ptr<UEntity> entity;
};

}  // namespace Tessor::ECS
