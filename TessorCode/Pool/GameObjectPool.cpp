/*
 * Holds what all scene-object pools share: a map from root transform to pool, and the list of
 * cleared pools waiting to be freed. A pool lists its root when built and unlists it when cleared
 * or destroyed, so an object's parent reveals which pool may store it.
 */
#include "TessorCode/Pool/GameObjectPool.h"

#include <unordered_map>

#include "Engine/Core/Log.h"
#include "Engine/Core/Transform.h"

namespace Tessor {

engine::SceneObject* GameObjectPoolBase::MakeRoot(const std::string& name) {
    engine::SceneObject* r = engine::SceneObject::Create(name);
    engine::SceneObject::DontDestroyOnLoad(r);
    return r;
}

namespace {
std::unordered_map<const engine::Transform*, const GameObjectPoolBase*>& PoolRoots() {
    static std::unordered_map<const engine::Transform*, const GameObjectPoolBase*> roots;
    return roots;
}
}  // namespace

const GameObjectPoolBase* GameObjectPoolBase::PoolOfRoot(const engine::Transform* parent) {
    auto it = PoolRoots().find(parent);
    return it == PoolRoots().end() ? nullptr : it->second;
}

void GameObjectPoolBase::ListRoot(const engine::Transform* r) {
    // A pool has at most one listed root, so the old entry goes first.
    UnlistRoot();
    if (!r) return;
    listedRoot_ = r;
    PoolRoots()[r] = this;
}

void GameObjectPoolBase::UnlistRoot() {
    if (!listedRoot_) return;
    auto it = PoolRoots().find(listedRoot_);
    // Erases the entry only while it is still this pool's own; another pool may have since listed
    // the same address.
    if (it != PoolRoots().end() && it->second == this) PoolRoots().erase(it);
    listedRoot_ = nullptr;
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
    // Moved to a local so the pools are destroyed on return, when retired_ is already empty and
    // can take new entries.
    auto gone = std::move(retired_);
    retired_.clear();
}

}  // namespace Tessor
