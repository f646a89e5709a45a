#include "TessorCode/ECS/UEntity.h"

#include <string_view>

#include "Engine/Core/CallOut.h"

#include "Engine/Core/Routine.h"
#include "Engine/Core/TypeNameTable.h"
#include "Engine/Reflect/Members.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Coroutine/CoroutineTool.h"
#include "TessorCode/Debug/VxDebug.h"

namespace Tessor::ECS {
namespace {

// Runs a call into a system or a callback of the entity through CallOut: it
// may destroy anything (memory stays until it returns); a throw is logged with
// `owner` and the initialisation goes on.
template <typename F>
void EntityCallOut(std::string_view owner, F&& f) {
    engine::CallOut::Invoke(owner, f);
}

// A system may declare its own "uEntity" field (public or not) of type
// std::shared_ptr<UEntity> or std::shared_ptr of a class derived from UEntity,
// registered with its class; a derived field is set when the entity is of its
// class (the registration made the conversion known).
void SetTypedEntity(USystemMono& mono, const std::shared_ptr<UEntity>& entity) {
    engine::reflect::MemberFilter filter = engine::reflect::MemberFilter::Everything();
    filter.properties = false;
    filter.staticMembers = false;
    rttr::type t = rttr::type::get(mono);
    const engine::reflect::MemberInfo* m = engine::reflect::FindMember(t, "uEntity", filter);
    if (!m) return;
    rttr::variant value(entity);
    if (m->valueType != value.get_type() && (!entity || !value.convert(m->valueType))) {
        VxDebug::LogError("'uEntity' of " + engine::reflect::TypeName(t) + " (" +
                          engine::reflect::TypeName(m->valueType) + ") does not take the entity");
        return;
    }
    engine::reflect::SetMemberValue(*m, rttr::instance(mono), value);
}

bool Ready(const engine::Ref<USystemMono>& m) {
    USystemMono* s = m.TryGet();
    return !s || s->IsInit();  // a destroyed system no longer holds the entity up
}

}  // namespace

void UEntity::SetRoot(engine::SceneObject* go, bool isSearchSystem) {
    root = go;
    if (!isSearchSystem || !go) return;
    // An order component replaces the child search entirely: only the systems it lists are added,
    // in its order. Both branches append to monoList, so a second call adds to the first.
    if (auto* order = go->GetComponent<UMonoInitOrder>()) {
        for (const auto& m : order->orderList) monoList.push_back(m);
        return;
    }
    for (USystemMono* m : go->GetComponentsInChildren<USystemMono>(true)) monoList.emplace_back(m);
}

void UEntity::AddSystemRang(const std::vector<engine::Ref<USystemMono>>& monos) {
    monoList.insert(monoList.end(), monos.begin(), monos.end());
}

void UEntity::Notification(const std::string& msg, const std::string& operation) {
    onComponentChange.Invoke(msg, operation);
}

void UEntity::PrepareInit() { StartInit(); }

void UEntity::StartInit() {
    // The lock fails unless a shared_ptr owns the entity. The coroutine receives this pointer,
    // which keeps the entity alive across its waits.
    std::shared_ptr<UEntity> self = weak_from_this().lock();
    if (!self) {
        VxDebug::LogError(
            "UEntity.StartInit: the entity is not held by a std::shared_ptr (use std::make_shared)");
        return;
    }
    CoroutineTool::I()->StartRoutine(CheckInit(self, monoList));
}

void UEntity::Release() {
    auto monos = monoList;
    for (auto& m : monos)
        if (auto* s = m.TryGet()) EntityCallOut("USystemMono.Release", [&] { s->Release(); });
    auto systems = systemList;
    for (auto& s : systems)
        if (s) EntityCallOut("USystem.Release", [&] { s->Release(); });
}

engine::Routine UEntity::CheckInit(EntityPtr self, std::vector<engine::Ref<USystemMono>> list) {
    // Step 1: deliveries and references, at once.
    if (engine::SceneObject* r = self->root.TryGet()) {
        auto* delivery = r->GetComponent<UEntityDelivery>();
        if (!delivery) delivery = r->AddComponent<UEntityDelivery>();
        delivery->entity = self;
    }
    for (auto& m : std::vector<engine::Ref<USystemMono>>(self->monoList)) {
        USystemMono* s = m.TryGet();
        if (!s) continue;
        s->entity = self;
        SetTypedEntity(*s, self);
    }
    co_await engine::WaitEndOfFrame{};

    // Step 2: preparation. Systems added by onPrepareInit get their references
    // first and are prepared with the others.
    self->onPrepareInit.Invoke(self);
    for (auto& m : std::vector<engine::Ref<USystemMono>>(self->monoList)) {
        USystemMono* s = m.TryGet();
        if (!s || s->entity == self) continue;
        s->entity = self;
        SetTypedEntity(*s, self);
    }
    for (auto& m : std::vector<engine::Ref<USystemMono>>(self->monoList))
        if (USystemMono* s = m.TryGet()) EntityCallOut("USystemMono.PrepareInit", [&] { s->PrepareInit(); });
    // The systems as they are after preparation: the initialisation waits for all.
    list = self->monoList;
    for (auto& c : std::vector<std::shared_ptr<UBaseComponent>>(self->components))
        if (c) c->entity = self;
    co_await engine::WaitSeconds{0.01f};

    // Step 3: initialisation, walking a snapshot of the list.
    if (!self->isQueueInitMa) {
        bool walking = true;
        while (walking) {
            walking = false;
            for (size_t i = 0; i < list.size(); ++i) {
                if (USystemMono* s = list[i].TryGet(); s && !s->isRunInit) {
                    EntityCallOut("USystemMono.Init", [&] { s->Init(); });
                    if ((s = list[i].TryGet())) s->isRunInit = true;
                }
                if (Ready(list[i])) continue;
                self->initCounter += 0.01f;
                if (self->initCounter < self->initTimer) {
                    walking = true;
                } else {
                    self->initCounter = 0.0f;
                    for (auto& e : list)
                        if (!Ready(e)) VxDebug::LogError("not init Ma :" + std::string("False"));
                }
                break;
            }
            if (walking) co_await engine::WaitSeconds{0.01f};
        }
    } else {
        for (size_t i = 0; i < list.size(); ++i) {
            self->initCounter = 0.0f;
            if (!Ready(list[i]))
                if (USystemMono* s = list[i].TryGet()) EntityCallOut("USystemMono.Init", [&] { s->Init(); });
            co_await engine::WaitSeconds{0.001f};
            while (!Ready(list[i])) {
                self->initCounter += 0.001f;
                if (self->initCounter >= self->initTimer) {
                    VxDebug::LogError("not init Ma :" + std::string("False"));
                    break;
                }
                co_await engine::WaitSeconds{0.001f};
            }
        }
    }

    // Step 4: completion.
    self->onComplete.Invoke(self);
    EntityCallOut("UEntity.OnInitComplete", [&] { self->OnInitComplete(); });
    for (auto& m : std::vector<engine::Ref<USystemMono>>(self->monoList))
        if (USystemMono* s = m.TryGet())
            EntityCallOut("USystemMono.EntityCompleteInit", [&] { s->EntityCompleteInit(); });
    self->isInit = true;
}

}  // namespace Tessor::ECS

// Since isRunInit is a registered field, setting it to true beforehand makes the non-queued walk
// skip Init for that system.
RTTR_REGISTRATION {
    using namespace Tessor::ECS;
    using namespace engine::reflect;
    Class<USystemMono>("Tessor.ECS.USystemMono")
        .Constructible()
        .Field("isRunInit", &USystemMono::isRunInit)
        .Field("initTime", &USystemMono::initTime)
        .Field("timeout", &USystemMono::timeout);
    Class<UMonoInitOrder>("Tessor.ECS.UMonoInitOrder")
        .Constructible()
        .Field("orderList", &UMonoInitOrder::orderList);
    Class<UEntityDelivery>("Tessor.ECS.UEntityDelivery").Constructible();
}
