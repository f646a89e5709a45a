#pragma once
// Turns its scene object into an entity registered with UWorld::active() and
// starts the entity's initialisation as soon as the world is initialised.
// PrepareSystem() is called by a derived behaviour or the game, once.
#include <memory>
#include <vector>

#include "TessorCode/ECS/UEntity.h"
#include "TessorCode/ECS/USystemMono.h"

namespace Tessor::ECS {

// Turns its scene object into an entity of the active world.
class UEntityMono : public USystemMono {
    RTTR_ENABLE(USystemMono)
public:
    // When not empty: exactly these system components, in this order.
    std::vector<engine::Ref<USystemMono>> orderList;
    // Deliveries to point at the entity; empty: all on the object and its active descendants.
    std::vector<engine::Ref<UEntityDelivery>> deliveryList;
    std::shared_ptr<UEntity> curEntity;

    virtual void OnPrepareInit(const std::shared_ptr<UEntity>& entity) { (void)entity; }
    virtual void OnCompleteInit(const std::shared_ptr<UEntity>& entity) { (void)entity; }

    // Binds `ue` (or a new bare entity when null) and sets it up now or when
    // the world is initialised.
    void PrepareSystem(std::shared_ptr<UEntity> ue = nullptr);
    void OnDelayInit();
    // The entity set-up. (Init() stays the system interface's own, empty one.)
    void SetUpEntity();

    void OnDestroy() override;

private:
    int onInitId_ = 0;
};

// Calls back once every entity of a group has finished initialising.
class UEntityPackMono : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    std::vector<std::shared_ptr<UEntity>> en;
    std::function<void(const std::vector<std::shared_ptr<UEntity>>&)> onComplete;
    bool isInit = false;
    bool isDestroy = false;

    void FixedUpdate() override;
};

// Makes entities from scene objects and tells when they are all initialised.
class UEntityPack {
public:
    using Callback = std::function<void(const std::vector<std::shared_ptr<UEntity>>&)>;
    // The entities of the objects' USystemMono (objects without one are skipped).
    static UEntityPackMono* Create(const std::vector<engine::SceneObject*>& go, Callback action);
    static UEntityPackMono* Create(const std::vector<std::shared_ptr<UEntity>>& en, Callback action);
};

}  // namespace Tessor::ECS
