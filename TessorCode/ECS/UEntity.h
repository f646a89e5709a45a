#pragma once
// An entity: data components, system components on its scene objects, plain
// systems and a root object. Entities live in shared ownership (make them with
// std::make_shared): the initialisation routine holds its entity, so removing
// an entity while it initialises never frees it mid-call.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/SceneObject.h"
#include "TessorCode/Core/ActionList.h"
#include "TessorCode/ECS/UComponent.h"
#include "TessorCode/ECS/USystem.h"
#include "TessorCode/ECS/USystemMono.h"

namespace engine {
class Routine;
}

namespace Tessor::ECS {

// An entity of the entity layer: data components, systems and a root object.
class UEntity : public std::enable_shared_from_this<UEntity> {
public:
    using EntityPtr = std::shared_ptr<UEntity>;

    virtual ~UEntity() = default;

    bool isDestroy = false;
    // Where the entity stands in its world's list (EntityList keeps it).
    size_t worldSlot = 0;
    std::vector<std::shared_ptr<UBaseComponent>> components;
    std::vector<engine::Ref<USystemMono>> monoList;
    std::vector<std::shared_ptr<USystem>> systemList;
    std::vector<std::shared_ptr<IUSystem>> usList;
    engine::Ref<engine::SceneObject> root;
    bool isQueueInitMa = false;
    float initCounter = 0.0f;
    float initTimer = 6.0f;
    bool isInit = false;
    ActionList<const EntityPtr&> onComplete{"UEntity.onComplete"};
    ActionList<const EntityPtr&> onPrepareInit{"UEntity.onPrepareInit"};
    ActionList<const std::string&, const std::string&> onComponentChange{"UEntity.onComponentChange"};

    engine::SceneObject* Root() const { return root.TryGet(); }
    void set_Root(engine::SceneObject* go) { root = go; }

    template <typename T>
    std::shared_ptr<T> AddComponent() {
        auto t = std::make_shared<T>();
        components.push_back(t);
        return t;
    }
    template <typename T>
    std::shared_ptr<T> AddComponent(std::shared_ptr<T> t) {
        components.push_back(t);
        return t;
    }
    template <typename T>
    std::shared_ptr<T> AddUSystem() {
        auto t = std::make_shared<T>();
        systemList.push_back(t);
        return t;
    }
    void AddUSystem(std::shared_ptr<USystem> t) { systemList.push_back(std::move(t)); }

    template <typename T>
    std::shared_ptr<T> GetComponent() const {
        for (const auto& c : components)
            if (T* t = c ? c->template CastAs<T>() : nullptr) return std::shared_ptr<T>(c, t);
        return nullptr;
    }
    template <typename T>
    bool IsComponent() const {
        for (const auto& c : components)
            if (c && c->template CastAs<T>()) return true;
        return false;
    }
    // Whether some component is a T for each of the types (one component may
    // count for several), in one pass over the components.
    template <typename... T>
    bool HasComponents() const {
        if constexpr (sizeof...(T) == 0) {
            return true;
        } else {
            const int slots[] = {engine::detail::CastSlot<std::remove_cv_t<T>>()...};
            return HasComponentsAt<T...>(slots);
        }
    }
    // The same with the types' cast slots looked up by the caller.
    template <typename... T>
    bool HasComponentsAt(const int (&slots)[sizeof...(T)]) const {
        if constexpr (sizeof...(T) == 1) {
            for (const auto& c : components)
                if (c && c->template CastAs<T...>(slots[0])) return true;
            return false;
        } else {
            bool found[sizeof...(T)] = {};
            size_t left = sizeof...(T);
            for (const auto& c : components) {
                if (!c) continue;
                size_t i = 0;
                auto check = [&]<typename U>(std::type_identity<U>) {
                    if (!found[i] && c->template CastAs<U>(slots[i])) {
                        found[i] = true;
                        --left;
                    }
                    ++i;
                };
                (check(std::type_identity<T>{}), ...);
                if (left == 0) return true;
            }
            return false;
        }
    }
    template <typename T>
    std::shared_ptr<T> GetUSystem() const {
        for (const auto& s : systemList)
            if (auto t = std::dynamic_pointer_cast<T>(s)) return t;
        return nullptr;
    }
    // A system component first, else one of usList; null when neither holds a T.
    template <typename T>
    T* GetUSystemMono() const {
        for (const auto& m : monoList)
            if (auto* t = dynamic_cast<T*>(m.TryGet())) return t;
        for (const auto& s : usList)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // System components only (plain systems are not considered).
    template <typename T>
    bool IsSystem() const {
        for (const auto& m : monoList)
            if (dynamic_cast<T*>(m.TryGet())) return true;
        return false;
    }

    // Sets the root; with isSearchSystem, takes the system components from a
    // UMonoInitOrder on go, else every USystemMono on go and below (inactive
    // ones too) in hierarchy order.
    void SetRoot(engine::SceneObject* go, bool isSearchSystem);
    void AddSystemRang(const std::vector<engine::Ref<USystemMono>>& monos);
    void Notification(const std::string& msg, const std::string& operation);

    // Starts the initialisation (see CheckInit in UEntity.cpp).
    virtual void PrepareInit();
    void StartInit();
    virtual void OnInitComplete() {}
    void Release();

private:
    static engine::Routine CheckInit(EntityPtr self, std::vector<engine::Ref<USystemMono>> list);
};

}  // namespace Tessor::ECS
