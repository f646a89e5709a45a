/*
 * The scene-object forms convert to the object's transform and use the templates, so their pools
 * are GameObjectPool<Transform>; a name already used for another component type is logged and
 * refused. Clear empties the whole registry, even from inside a pool callback.
 */
#include "TessorCode/Pool/PoolMa.h"

#include "Engine/Core/Log.h"
#include "Engine/Serialize/Instantiate.h"

namespace Tessor {

void PoolMa::PrepareObj(const std::string& name, engine::SceneObject* oc) {
    PrepareObj<engine::Transform>(name, oc ? oc->transform() : nullptr);
}

engine::SceneObject* PoolMa::SpawnObj(const std::string& name, engine::Object* ectype) {
    engine::Transform* t = SpawnObj<engine::Transform>(name, ectype);
    return t ? t->gameObject() : nullptr;
}

void PoolMa::RecycleObj(const std::string& name, engine::SceneObject* t) {
    RecycleObj<engine::Transform>(name, t ? t->transform() : nullptr);
}

void PoolMa::PreCreate(const std::string& name, int count) {
    if (count < 1) return;
    auto it = dic.find(name);
    if (it == dic.end()) return;
    // IPool and GameObjectPoolBase are unrelated bases, so only a dynamic_cast can cross between
    // them.
    if (auto* pool = dynamic_cast<GameObjectPoolBase*>(it->second.get())) pool->PreCreate(count);
}

int PoolMa::HasCount(const std::string& name) {
    auto it = dic.find(name);
    return it == dic.end() ? 0 : it->second->HasCount();
}

void PoolMa::Clear() {
    // Taken out first: a stored object's call may clear again or make pools.
    auto pools = std::move(dic);
    dic.clear();
    // Keeps the count above zero, so Retire parks the pools. When Clear runs inside a Spawn or
    // Recycle callback, that pool stays in memory until the outermost call returns.
    GameObjectPoolBase::InUse use;
    for (auto& [name, pool] : pools) pool->Clear();
    for (auto& [name, pool] : pools) GameObjectPoolBase::Retire(std::move(pool));
}

void PoolMa::LogWrongType(const std::string& name) {
    engine::Log::Error("PoolMa: the pool " + name + " holds objects of another type");
}

engine::Object* PoolMa::CopyOf(engine::Object* ectype) {
    if (!ectype) return nullptr;
    // The specific kinds are tried before the generic copy; SpawnObj<T> then looks for a T on the
    // result.
    if (auto* so = dynamic_cast<engine::SceneObject*>(ectype)) return engine::Instantiate(so);
    if (auto* c = dynamic_cast<engine::Component*>(ectype)) return engine::InstantiateComponent(c);
    return engine::InstantiateObject(ectype);
}

}  // namespace Tessor
