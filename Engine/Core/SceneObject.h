#pragma once
// A node of the scene graph: name, tag, layer, active flag, a transform and
// an ordered list of components. Children are owned through the transform tree.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Transform.h"

namespace engine {

class Scene;

// A node of the scene graph with its transform and components.
class SceneObject : public Object {
    RTTR_ENABLE(Object)
public:
    // Creates an active object at the root of the active scene (or under `parent`).
    static SceneObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    // Same with a RectTransform instead of a Transform.
    static SceneObject* CreateUI(const std::string& name, Transform* parent = nullptr);

    ~SceneObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void set_layer(int l);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    // Components in order; the first is the transform.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Whether a Behaviour is among the components (counted as they come and go:
    // physics asks it for every pair in touch at every step).
    bool HasBehaviours() const { return behaviourCount_ > 0; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AddComponent(std::move(c));
        return raw;
    }
    // Attaches a component made elsewhere (by type name from a scene file).
    Component* AddComponent(std::unique_ptr<Component> component);

    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyRequested())
                if (T* t = c->template CastTo<T>()) return t;
        return nullptr;
    }
    template <typename T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    // Depth-first from this object; inactive objects are skipped unless asked for.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](SceneObject* o) {
            found = o->GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](SceneObject* o) {
            o->AppendComponents(out);
            return true;
        });
        return out;
    }
    // This object, then its ancestors.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->parentObject()) {
            if (!includeInactive && !o->activeInHierarchy()) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const SceneObject* o = this; o; o = o->parentObject()) {
            if (!includeInactive && !o->activeInHierarchy()) continue;
            o->AppendComponents(out);
        }
        return out;
    }

    SceneObject* parentObject() const;

    // Finds an active object by name, or by path "A/B/C" from a root.
    static SceneObject* Find(const std::string& nameOrPath);
    static SceneObject* FindWithTag(const std::string& tag);
    static std::vector<SceneObject*> FindGameObjectsWithTag(const std::string& tag);
    // Every component of a type in the loaded scenes, in hierarchy order.
    template <typename T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        ForEachLoadedObject(includeInactive, [&](SceneObject* o) {
            for (auto& c : o->components_) {
                if (c->destroyRequested()) continue;
                T* t = c->template CastTo<T>();
                if (!t) continue;
                if (!includeInactive) {
                    if constexpr (std::is_base_of_v<Component, T>) {
                        if (!static_cast<Component*>(t)->IsEnabledSelf()) continue;
                    }
                }
                out.push_back(t);
            }
        });
        return out;
    }
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = false) {
        T* found = nullptr;
        VisitLoadedObjects(includeInactive, [&](SceneObject* o) {
            found = o->GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }

    // Keeps the object (a root) alive across scene loads.
    static void DontDestroyOnLoad(Object* obj);

    std::string ToString() const override;

    // Visits this object and its descendants depth-first; `fn` returns false to stop.
    template <typename Fn>
    bool VisitTree(bool includeInactive, Fn&& fn) const {
        auto* self = const_cast<SceneObject*>(this);
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!fn(self)) return false;
        for (size_t i = 0; i < transform_->childCount(); ++i)
            if (!transform_->GetChild(i)->gameObject()->VisitTree(includeInactive, fn)) return false;
        return true;
    }
    static void ForEachLoadedObject(bool includeInactive, const std::function<void(SceneObject*)>& fn);
    // The same walk; `fn` returns false to stop it.
    static void VisitLoadedObjects(bool includeInactive, const std::function<bool(SceneObject*)>& fn);

    // Internal: moves this root to another scene.
    void MoveToScene(Scene* s);
    // Wakes freshly loaded trees: every object that is to be active is marked
    // active first, then components wake in hierarchy order, so an Awake can
    // find objects further down the scene.
    static void WakeTrees(const std::vector<SceneObject*>& roots);

protected:
    void DestroyNow() override;

private:
    // Adds this object's live components that are a T to `out`, in order.
    template <typename T>
    void AppendComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyRequested())
                if (T* t = c->template CastTo<T>()) out.push_back(t);
    }

    friend class Transform;
    friend class Scene;
    friend class PlayerLoop;
    friend class Component;
    SceneObject(const std::string& name, bool rect);
    void UpdateActiveInHierarchy(bool parentActive);
    void ActivateComponents();
    void DeactivateComponents();
    void RemoveComponent(Component* c);
    void SetSceneRecursive(Scene* s);
    bool ParentAllowsActive() const;
    void MarkForWake(bool parentActive, std::vector<Ref<SceneObject>>& order);
    void DestroyChildren();

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int behaviourCount_ = 0;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool pendingWake_ = false;  // marked active by WakeTrees, components not woken yet
};

}  // namespace engine
