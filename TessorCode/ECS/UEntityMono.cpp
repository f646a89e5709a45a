/*
 * Ties scene objects to entities and tells when a group of entities is ready. PrepareSystem lists
 * the entity in the active world and runs SetUpEntity at once or, through a listener on the
 * world's OnInit, later. SetUpEntity subscribes to the entity, gives it root and systems, starts
 * its initialisation and then hands it to the deliveries. A UEntityPackMono, built by UEntityPack,
 * polls in FixedUpdate, calls back and then destroys its own object.
 */
#include "TessorCode/ECS/UEntityMono.h"

#include "Engine/Core/CallOut.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/ECS/UWorld.h"

namespace Tessor::ECS {

void UEntityMono::PrepareSystem(std::shared_ptr<UEntity> ue) {
    UWorld* world = UWorld::active();
    // CreateEntity lists the entity it makes, so only one passed in is pushed here; pushing both
    // would list the new one twice.
    if (ue)
        world->entityList.push_back(ue);
    else
        ue = world->CreateEntity(-1);
    curEntity = ue;
    if (world->isInit) {
        SetUpEntity();
        return;
    }
    engine::Ref<UEntityMono> self(this);
    onInitId_ = world->OnInit.Add([self] {
        if (UEntityMono* m = self.TryGet()) m->OnDelayInit();
    });
    // active() may name another world by the time the listener is removed, so the handle remembers
    // this one.
    waitWorld_ = world->Handle();
}

void UEntityMono::LeaveWaitWorld() {
    // The world it registered with (ids start at 1 in every world), if still there.
    if (onInitId_) {
        std::shared_ptr<UWorld*> w = waitWorld_.lock();
        if (w && *w) (*w)->OnInit.Remove(onInitId_);
    }
    onInitId_ = 0;
    waitWorld_.reset();
}

void UEntityMono::OnDelayInit() {
    // A second UWorld::Init invokes OnInit again; leaving first keeps the set-up from running
    // twice.
    LeaveWaitWorld();
    SetUpEntity();
}

void UEntityMono::OnDestroy() {
    LeaveWaitWorld();
    USystemMono::OnDestroy();
}

void UEntityMono::SetUpEntity() {
    std::shared_ptr<UEntity> e = curEntity;
    if (!e) return;
    engine::Ref<UEntityMono> self(this);
    e->onPrepareInit.Add([self](const std::shared_ptr<UEntity>& en) {
        if (UEntityMono* m = self.TryGet()) m->OnPrepareInit(en);
    });
    e->onComplete.Add([self](const std::shared_ptr<UEntity>& en) {
        if (UEntityMono* m = self.TryGet()) m->OnCompleteInit(en);
    });
    if (orderList.empty()) {
        e->SetRoot(gameObject(), true);
    } else {
        e->SetRoot(gameObject(), false);
        e->AddSystemRang(orderList);
    }
    e->PrepareInit();
    // Initialisation may run game code that destroys this component, after which its members must
    // not be touched.
    if (!self) return;
    if (deliveryList.empty())
        for (UEntityDelivery* d : gameObject()->GetComponentsInChildren<UEntityDelivery>(false))
            deliveryList.emplace_back(d);
    for (auto& d : deliveryList)
        if (UEntityDelivery* p = d.TryGet()) p->entity = e;
}

void UEntityPackMono::FixedUpdate() {
    // Comes before the isInit test, since a finished pack has both flags set and goes on its next
    // step.
    if (isDestroy) {
        engine::Object::Destroy(gameObject());
        return;
    }
    if (isInit) return;
    for (const auto& e : en)
        if (e && !e->isInit) return;
    // A system's entity is its mono's own entity until the entity sets it.
    std::vector<std::shared_ptr<UEntity>> fromSystems;
    // Entities gather in a local list, so an early return leaves en and systems as they were and
    // the next step retries without duplicates.
    for (const auto& ref : systems) {
        USystemMono* s = ref.TryGet();
        if (!s) continue;  // destroyed meanwhile: left out
        std::shared_ptr<UEntity> e = s->entity;
        if (auto* m = dynamic_cast<UEntityMono*>(s); m && !e) e = m->curEntity;
        if (!e || !e->isInit) return;
        fromSystems.push_back(std::move(e));
    }
    en.insert(en.end(), fromSystems.begin(), fromSystems.end());
    systems.clear();
    engine::Ref<UEntityPackMono> self(this);
    // The callback gets a copy, since it may change en or destroy the pack.
    auto group = en;
    if (onComplete) engine::CallOut::Run("UEntityPack.onComplete", onComplete, group);
    if (!self) return;
    isInit = true;
    isDestroy = true;
}

// Only the systems are noted here; their entities may not be bound yet, so FixedUpdate reads them
// later.
UEntityPackMono* UEntityPack::Create(const std::vector<engine::SceneObject*>& go, Callback action) {
    UEntityPackMono* pack = Create(std::vector<std::shared_ptr<UEntity>>{}, std::move(action));
    for (engine::SceneObject* o : go)
        if (o)
            if (auto* s = o->GetComponent<USystemMono>()) pack->systems.emplace_back(s);
    return pack;
}

UEntityPackMono* UEntityPack::Create(const std::vector<std::shared_ptr<UEntity>>& en, Callback action) {
    auto* o = engine::SceneObject::Create("UEntityPack");
    auto* pack = o->AddComponent<UEntityPackMono>();
    pack->en = en;
    pack->onComplete = std::move(action);
    return pack;
}

}  // namespace Tessor::ECS

RTTR_REGISTRATION {
    using namespace Tessor::ECS;
    using namespace engine::reflect;
    Class<UEntityMono>("Tessor.ECS.UEntityMono")
        .Constructible()
        .Field("orderList", &UEntityMono::orderList)
        .Field("deliveryList", &UEntityMono::deliveryList);
    Class<UEntityPackMono>("Tessor.ECS.UEntityPackMono").Constructible();
}
