#pragma once
// The registry of named pools of scene objects. Every pool it makes is a
// GameObjectPool<T>; the non-template forms work on transforms.
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "TessorCode/Pool/GameObjectPool.h"
#include "TessorCode/Pool/IPool.h"

namespace Tessor {

// The registry of named pools of scene objects.
class PoolMa {
public:
    // Pool name -> pool.
    static inline std::map<std::string, std::unique_ptr<IPool>> dic;

    // Takes (or makes) the pool `name`, renames its root "<name>Pool" and sets its template.
    template <typename T>
    static void PrepareObj(const std::string& name, T* oc) {
        GameObjectPool<T>* pool = GetOrCreate<T>(name);
        if (!pool) return;
        pool->SetRoot(name + "Pool");
        pool->duplicate = engine::Ref<T>(oc);
    }
    static void PrepareObj(const std::string& name, engine::SceneObject* oc);

    // From the pool `name` when there is one; else a fresh copy of `ectype`
    // (no pool is made); nothing when there is neither.
    template <typename T>
    static T* SpawnObj(const std::string& name, engine::Object* ectype) {
        auto it = dic.find(name);
        if (it != dic.end()) {
            auto* pool = PoolOf<T>(it->second.get());
            if (!pool) {
                LogWrongType(name);
                return nullptr;
            }
            engine::DestroyBarrier barrier;
            GameObjectPoolBase::InUse use;
            return pool->Spawn().TryGet();
        }
        engine::Object* copy = CopyOf(ectype);
        if (!copy) return nullptr;
        if (auto* t = dynamic_cast<T*>(copy)) return t;
        if (auto* so = dynamic_cast<engine::SceneObject*>(copy)) return so->GetComponent<T>();
        if (auto* c = dynamic_cast<engine::Component*>(copy)) return c->GetComponent<T>();
        return nullptr;
    }
    static engine::SceneObject* SpawnObj(const std::string& name, engine::Object* ectype);

    // Stores `t` (deactivated) in the pool `name`, making the pool when there is none.
    template <typename T>
    static void RecycleObj(const std::string& name, T* t) {
        GameObjectPool<T>* pool = GetOrCreate<T>(name);
        if (!pool || !t) return;
        // OnDisable and PoolUnInitObject may destroy the object or clear the pools.
        engine::DestroyBarrier barrier;
        GameObjectPoolBase::InUse use;
        engine::Ref<T> ref(t);
        if (t->gameObject()->activeInHierarchy()) t->gameObject()->SetActive(false);
        if (ref.IsNull() || !Holds(name, pool)) return;
        pool->Recycle(ref);
    }
    static void RecycleObj(const std::string& name, engine::SceneObject* t);

    // Makes `count` copies of the template of pool `name` and stores them.
    static void PreCreate(const std::string& name, int count);
    static int HasCount(const std::string& name);
    // Clears every pool (destroying their roots and stored objects), then forgets them.
    static void Clear();

private:
    template <typename T>
    static GameObjectPool<T>* GetOrCreate(const std::string& name) {
        auto it = dic.find(name);
        if (it == dic.end()) {
            auto pool = std::make_unique<GameObjectPool<T>>();
            pool->poolName = name;
            GameObjectPool<T>* raw = pool.get();
            dic.emplace(name, std::move(pool));
            return raw;
        }
        auto* pool = PoolOf<T>(it->second.get());
        if (!pool) LogWrongType(name);
        return pool;
    }
    // The pool as a GameObjectPool<T>: its exact type is checked first (the
    // usual case), a derived pool through the cast.
    template <typename T>
    static GameObjectPool<T>* PoolOf(IPool* p) {
        if (p && typeid(*p) == typeid(GameObjectPool<T>)) return static_cast<GameObjectPool<T>*>(p);
        return dynamic_cast<GameObjectPool<T>*>(p);
    }
    static void LogWrongType(const std::string& name);
    // True while the registry still holds `pool` under `name`.
    static bool Holds(const std::string& name, const IPool* pool) {
        auto it = dic.find(name);
        return it != dic.end() && it->second.get() == pool;
    }
    static engine::Object* CopyOf(engine::Object* ectype);
};

}  // namespace Tessor
