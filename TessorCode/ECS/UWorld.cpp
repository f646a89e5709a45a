/*
 * Keeps the active world, creates and removes its entities and pools data components. CreateEntity
 * lists a new entity first and then fills it from a template through the UTypeRegistry factories,
 * so a failed lookup still leaves a listed, bare entity.
 */
#include "TessorCode/ECS/UWorld.h"

#include "Engine/Core/Log.h"

namespace Tessor::ECS {
namespace {
// set_active changes only the pointer: the first world stays alive and the caller keeps ownership
// of the one it sets.
UWorld*& Active() {
    static UWorld first;
    static UWorld* active = &first;
    return active;
}
}  // namespace

UWorld* UWorld::active() { return Active(); }
void UWorld::set_active(UWorld* world) { Active() = world; }

void UWorld::Init() {
    // Set before the listeners run, so an entity prepared inside one is set up at once instead of
    // waiting for an OnInit already under way.
    isInit = true;
    OnInit.Invoke();
}

std::shared_ptr<UEntity> UWorld::CreateEntity(int32_t templateId) {
    auto entity = std::make_shared<UEntity>();
    entityList.push_back(entity);
    if (templateId == -1) return entity;
    const TemplateEntity* found = nullptr;
    for (const auto& t : templateEntity)
        if (t.id == templateId) {
            found = &t;
            break;
        }
    if (!found) {
        engine::Log::Error("没有查询到Entity" + std::to_string(templateId));
        return entity;
    }
    const TemplateEntity tpl = *found;  // a factory could change the list
    for (const auto& name : tpl.uComponent) {
        const UTypeRegistry::Factory* f = UTypeRegistry::Get(name);
        if (!f)
            engine::Log::Error("TemplateEntity " + std::to_string(templateId) + ": unknown type '" + name +
                               "'");
        // An unknown name still adds a null entry, which GetComponent and its like skip.
        entity->AddComponent<UBaseComponent>(f ? f->component() : nullptr);
    }
    for (const auto& name : tpl.system) {
        const UTypeRegistry::Factory* f = UTypeRegistry::Get(name);
        if (!f)
            engine::Log::Error("TemplateEntity " + std::to_string(templateId) + ": unknown type '" + name +
                               "'");
        entity->AddUSystem(f ? f->system() : nullptr);
    }
    return entity;
}

void UWorld::RemoveEn(const std::shared_ptr<UEntity>& ue) {
    if (!ue || ue->isDestroy) return;
    ue->isDestroy = true;
    auto keep = ue;  // the caller's handle may live in the list itself
    entityList.Remove(keep.get());
}

void UWorld::AddUCom(const std::shared_ptr<UComponent>& u) {
    if (!u) return;
    comPool[TypeKey(typeid(*u))].push_back(u);
}

}  // namespace Tessor::ECS
