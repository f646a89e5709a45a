#include "TessorCode/Pool/GameObjectPool.h"

#include "Engine/Core/Log.h"

namespace Tessor {

engine::SceneObject* GameObjectPoolBase::MakeRoot(const std::string& name) {
    engine::SceneObject* r = engine::SceneObject::Create(name);
    engine::SceneObject::DontDestroyOnLoad(r);
    return r;
}

std::unordered_map<const engine::ObjectLife*, const GameObjectPoolBase*>& GameObjectPoolBase::StoredIn() {
    static std::unordered_map<const engine::ObjectLife*, const GameObjectPoolBase*> stored;
    return stored;
}

void GameObjectPoolBase::RefuseStoredElsewhere(const engine::Object* object,
                                               const GameObjectPoolBase* other) const {
    engine::Log::Error("PoolMa: " + (object ? object->ToString() : std::string("null")) +
                       " is stored in the pool " + other->poolName + "; the pool " + poolName +
                       " does not take it");
}

void GameObjectPoolBase::Retire(std::unique_ptr<IPool> pool) {
    if (!pool) return;
    if (inUse_ == 0) return;  // freed here
    retired_.push_back(std::move(pool));
}

void GameObjectPoolBase::FreeRetired() {
    auto gone = std::move(retired_);
    retired_.clear();
}

}  // namespace Tessor
