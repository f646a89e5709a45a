#pragma once
// A pool of components of scene objects. Stored objects are inactive children
// of the pool's root, which survives scene loads. When the stack is empty the
// pool copies its template (`duplicate`).
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/DestroyBarrier.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/TypeNames.h"
#include "Engine/Serialize/Instantiate.h"
#include "TessorCode/Pool/IPoolObjectBase.h"
#include "TessorCode/Pool/Pool.h"

namespace Tessor {

// The parts of a scene-object pool that the registry uses without knowing T.
class GameObjectPoolBase {
public:
    virtual ~GameObjectPoolBase() = default;
    virtual void SetRoot(const std::string& name) = 0;
    // Makes `count` copies of the template and stores them (nothing without a template).
    virtual void PreCreate(int count) = 0;
    // The registry's name for the pool (for messages).
    std::string poolName;
    // True when the object with this life block is stored here.
    virtual bool Stores(const engine::ObjectLife* life) const = 0;

    // While a pool call runs (its objects' callbacks may clear the registry),
    // pools cleared by the registry are kept in memory until the last call returns.
    class InUse {
    public:
        InUse() { ++inUse_; }
        ~InUse() {
            if (--inUse_ == 0 && !retired_.empty()) FreeRetired();
        }
        InUse(const InUse&) = delete;
        InUse& operator=(const InUse&) = delete;
    };
    // Frees `pool` now, or when the last pool call returns.
    static void Retire(std::unique_ptr<IPool> pool);

protected:
    // A root object named `name` that survives scene loads.
    static engine::SceneObject* MakeRoot(const std::string& name);
    // Stored objects are children of their pool's root: the pool whose root is
    // `parent`, or null. Pools list their roots while they have them.
    static const GameObjectPoolBase* PoolOfRoot(const engine::Transform* parent);
    void ListRoot(const engine::Transform* root);
    void UnlistRoot();
    // Logs that `object` is stored in `other` and is not given to this pool.
    void RefuseStoredElsewhere(const engine::Object* object, const GameObjectPoolBase* other) const;

private:
    static void FreeRetired();
    const engine::Transform* listedRoot_ = nullptr;
    static inline int inUse_ = 0;
    static inline std::vector<std::unique_ptr<IPool>> retired_;
};

// A pool of scene objects' components, kept inactive under the pool's root.
template <typename T>
class GameObjectPool : public Pool<T>, public GameObjectPoolBase {
public:
    using Handle = typename Pool<T>::Handle;

    // Parent of every stored object.
    engine::Ref<engine::SceneObject> root;
    // The template copied when the stack is empty.
    engine::Ref<T> duplicate;

    GameObjectPool() : root(MakeRoot(engine::reflect::FullTypeName(rttr::type::get<T>()))) {
        ListRoot(root->transform());
    }
    ~GameObjectPool() override { UnlistRoot(); }

    // A stored object (inactive, under root: the caller places and activates it),
    // or a new copy of the template when none is stored; nothing without a template.
    Handle Spawn() override {
        while (!this->data.empty()) {
            Handle t = std::move(this->data.back());
            this->data.pop_back();
            if (T* p = t.TryGet()) {  // stored objects destroyed by others are skipped
                if (auto* po = PoolObjectOf(p)) {
                    engine::DestroyBarrier barrier;
                    InUse use;
                    engine::CallOut::Run("PoolInitObject", [po] { po->PoolInitObject(); });
                }
                return t;
            }
        }
        return NewCopy();
    }
    void Recycle(Handle t) override {
        T* p = t.TryGet();
        if (!p || this->Contains(t)) return;
        if (Elsewhere(t)) return;
        // PoolUnInitObject may destroy the object, give it back, or clear the pools.
        engine::DestroyBarrier barrier;
        InUse use;
        if (auto* po = PoolObjectOf(p)) {
            engine::CallOut::Run("PoolUnInitObject", [po] { po->PoolUnInitObject(); });
            // Destroyed, or given back (to this pool or another) meanwhile.
            if (t.IsNull() || this->Contains(t) || Elsewhere(t)) return;
        }
        if (duplicate.IsNull()) duplicate = t;
        engine::SceneObject* go = p->gameObject();
        engine::SceneObject* r = root.TryGet();
        if (!r) {  // the pool was cleared: nothing is stored any more
            engine::Object::Destroy(go);
            return;
        }
        go->SetActive(false);
        if (t.IsNull() || root.IsNull()) return;  // an OnDisable destroyed it or cleared the pool
        if (go->transform()->parent() != r->transform()) go->transform()->SetParent(r->transform(), true);
        this->data.push_back(std::move(t));
    }
    void Clear() override {
        engine::DestroyBarrier barrier;
        InUse use;
        // Over a copy: a stored object's call may give another object back to
        // this pool (it lands under the root and goes with it).
        const std::vector<Handle> stored = this->data;
        for (const Handle& t : stored)
            if (auto* po = dynamic_cast<IPoolObjectBase*>(t.TryGet()))
                engine::CallOut::Run("PoolUnInitObject", [po] { po->PoolUnInitObject(); });
        duplicate.Reset();
        UnlistRoot();
        if (engine::SceneObject* r = root.TryGet()) engine::Object::Destroy(r);
        root.Reset();
        this->data.clear();
    }
    void SetRoot(const std::string& name) override {
        if (engine::SceneObject* r = root.TryGet()) r->set_name(name);
    }

    void PreCreate(int count) override {
        for (int i = 0; i < count; ++i) {
            Handle copy = NewCopy();
            T* p = copy.TryGet();
            if (!p) return;
            p->gameObject()->SetActive(false);
            engine::SceneObject::DontDestroyOnLoad(p->gameObject());
            Recycle(copy);
        }
    }

private:
    // True (and logged) when another pool stores `t`.
    bool Elsewhere(const Handle& t) const {
        T* p = t.TryGet();
        const engine::Transform* parent = p ? p->gameObject()->transform()->parent() : nullptr;
        if (!parent || parent == listedRootOf()) return false;
        const GameObjectPoolBase* other = PoolOfRoot(parent);
        if (!other || other == this || !other->Stores(t.lifeBlock().get())) return false;
        RefuseStoredElsewhere(p, other);
        return true;
    }
    const engine::Transform* listedRootOf() const {
        engine::SceneObject* r = root.TryGet();
        return r ? r->transform() : nullptr;
    }
    bool Stores(const engine::ObjectLife* life) const override {
        for (const Handle& h : this->data)
            if (h.lifeBlock().get() == life) return true;
        return false;
    }
    // The object as an IPoolObjectBase, or null. The answer depends on the
    // dynamic type only, so a type known not to implement it skips the cast.
    IPoolObjectBase* PoolObjectOf(T* p) {
        const std::type_info& type = typeid(*p);
        if (&type == plainType_) return nullptr;
        auto* po = dynamic_cast<IPoolObjectBase*>(p);
        if (!po) plainType_ = &type;
        return po;
    }
    const std::type_info* plainType_ = nullptr;

    Handle NewCopy() {
        T* d = duplicate.TryGet();
        if (!d) return Handle{};
        return Handle(engine::Instantiate(d));
    }
};

}  // namespace Tessor
