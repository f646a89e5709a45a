#pragma once
// Data components of the entity layer: plain objects an entity owns.
#include <cstdint>
#include <memory>
#include <vector>

namespace Tessor::ECS {

class UEntity;

// Marker of data components (the world's pool takes any of them).
class UComponent {
public:
    virtual ~UComponent() = default;
};

// The base of the components an entity holds. `entity` is set by the entity's
// initialisation; it is weak because the entity owns its components.
class UBaseComponent : public UComponent {
public:
    std::weak_ptr<UEntity> entity;
};

// A ready-made health component.
class UComHP : public UBaseComponent {
public:
    int32_t hp = 0;
};

// A plain collection of components.
class UComponentCol {
public:
    std::vector<std::shared_ptr<UBaseComponent>> bcs;

    void AddCom(std::shared_ptr<UBaseComponent> c) { bcs.push_back(std::move(c)); }
    template <typename T>
    std::shared_ptr<T> GetCom() const {
        for (const auto& c : bcs)
            if (auto t = std::dynamic_pointer_cast<T>(c)) return t;
        return nullptr;
    }
};

}  // namespace Tessor::ECS
