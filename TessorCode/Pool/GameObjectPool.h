#pragma once
// A pool of components of scene objects. Stored objects are inactive children
// of the pool's root, which survives scene loads. When the stack is empty the
// pool copies its template (`duplicate`).
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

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

protected:
    // A root object named `name` that survives scene loads.
    static engine::SceneObject* MakeRoot(const std::string& name);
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

    GameObjectPool() : root(MakeRoot(engine::reflect::FullTypeName(rttr::type::get<T>()))) {}

    // A stored object (inactive, under root: the caller places and activates it),
    // or a new copy of the template when none is stored; nothing without a template.
    Handle Spawn() override {
        while (!this->data.empty()) {
            Handle t = std::move(this->data.back());
            this->data.pop_back();
            if (T* p = t.TryGet()) {  // stored objects destroyed by others are skipped
                if (auto* po = PoolObjectOf(p)) po->PoolInitObject();
                return t;
            }
        }
        return NewCopy();
    }

    void Recycle(Handle t) override {
        T* p = t.TryGet();
        if (!p || this->Contains(t)) return;
        if (auto* po = PoolObjectOf(p)) po->PoolUnInitObject();
        if (duplicate.IsNull()) duplicate = t;
        engine::SceneObject* go = p->gameObject();
        engine::SceneObject* r = root.TryGet();
        if (!r) {  // the pool was cleared: nothing is stored any more
            engine::Object::Destroy(go);
            return;
        }
        go->SetActive(false);
        if (go->transform()->parent() != r->transform()) go->transform()->SetParent(r->transform(), true);
        this->data.push_back(std::move(t));
    }

    void Clear() override {
        // Over a copy: a stored object's call may give another object back to
        // this pool (it lands under the root and goes with it).
        const std::vector<Handle> stored = this->data;
        for (const Handle& t : stored)
            if (auto* po = dynamic_cast<IPoolObjectBase*>(t.TryGet())) po->PoolUnInitObject();
        duplicate.Reset();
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
