#pragma once
// The registry of the entity layer: live entities, a pool of data components
// by exact type, and entity templates. It updates nothing per frame.
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "TessorCode/Core/ActionList.h"
#include "TessorCode/ECS/EntityList.h"
#include "TessorCode/ECS/UEntity.h"
#include "TessorCode/ECS/UTypeRegistry.h"

namespace Tessor::ECS {

// An entity template: the types (registered names, UTypeRegistry) of its
// plain systems and data components, made in list order.
struct TemplateEntity {
    int32_t id = 0;
    std::vector<std::string> system;
    std::vector<std::string> uComponent;
};

// The entity layer's registry: live entities, pooled data components and templates.
class UWorld {
public:
    // The world UEntityMono uses: one made on first use unless code sets another.
    static UWorld* active();
    static void set_active(UWorld* world);

    UWorld() = default;
    UWorld(const UWorld&) = delete;
    UWorld& operator=(const UWorld&) = delete;
    ~UWorld() { *token_ = nullptr; }
    // A handle that reads null once this world is gone: what code keeps when it
    // must reach the world later (a callback to remove from it).
    std::weak_ptr<UWorld*> Handle() const { return token_; }

    EntityList entityList;
    std::unordered_map<int32_t, std::vector<std::shared_ptr<UComponent>>> comPool;
    std::vector<TemplateEntity> templateEntity;
    bool isInit = false;
    ActionList<> OnInit{"UWorld.OnInit"};

private:
    std::shared_ptr<UWorld*> token_ = std::make_shared<UWorld*>(this);

public:
    void Init();

    // A new entity in entityList; -1 makes a bare one. An unknown id logs
    // "没有查询到Entity<id>" and gives a bare entity.
    std::shared_ptr<UEntity> CreateEntity(int32_t templateId);
    // Takes the entity out of entityList (constant time) and marks it destroyed.
    void RemoveEn(const std::shared_ptr<UEntity>& ue);

    template <typename T>
    std::shared_ptr<T> GetEntity() const {
        for (const auto& e : entityList)
            if (auto t = std::dynamic_pointer_cast<T>(e)) return t;
        return nullptr;
    }
    template <typename... T>
    std::shared_ptr<UEntity> GetEntityWithCom() const {
        if constexpr (sizeof...(T) == 0) {
            return entityList.empty() ? nullptr : entityList.front();
        } else {
            const int slots[] = {engine::detail::CastSlot<std::remove_cv_t<T>>()...};
            for (const auto& e : entityList)
                if (e->HasComponentsAt<T...>(slots)) return e;
            return nullptr;
        }
    }
    template <typename T>
    std::vector<std::shared_ptr<UEntity>> GetEntityWithComList() const {
        std::vector<std::shared_ptr<UEntity>> out;
        const int slots[] = {engine::detail::CastSlot<std::remove_cv_t<T>>()};
        for (const auto& e : entityList)
            if (e->HasComponentsAt<T>(slots)) out.push_back(e);
        return out;
    }
    template <typename T>
    std::shared_ptr<UEntity> GetEntityWithSys() const {
        for (const auto& e : entityList)
            if (e->IsSystem<T>()) return e;
        return nullptr;
    }

    // Pools `u` under its exact run-time type.
    void AddUCom(const std::shared_ptr<UComponent>& u);
    // The component of exact type T added last, else a new T.
    template <typename T>
    std::shared_ptr<T> GetUCom() {
        auto it = comPool.find(TypeKey(typeid(T)));
        while (it != comPool.end() && !it->second.empty()) {
            std::shared_ptr<UComponent> last = std::move(it->second.back());
            it->second.pop_back();
            if (!last) continue;
            const UComponent& held = *last;
            if (typeid(held) == typeid(T)) return std::static_pointer_cast<T>(last);
        }
        return std::make_shared<T>();
    }

    static int32_t TypeKey(const std::type_info& t) {
        return static_cast<int32_t>(std::type_index(t).hash_code());
    }
};

}  // namespace Tessor::ECS
