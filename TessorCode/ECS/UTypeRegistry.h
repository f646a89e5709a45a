#pragma once
// Factories of the types entity templates list, by name. A type is registered
// once (UTypeRegistry::Register<T>("Name")); NameOf<T>() registers it under its
// C++ name on first use, so code can build templates without naming types.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "TessorCode/ECS/UComponent.h"
#include "TessorCode/ECS/USystem.h"

namespace Tessor::ECS {

// Factories of entity-template types by name.
class UTypeRegistry {
public:
    struct Factory {
        // Each makes a new instance; null when the type is not of that kind.
        std::function<std::shared_ptr<UBaseComponent>()> component;
        std::function<std::shared_ptr<USystem>()> system;
    };

    template <typename T>
    static const std::string& Register(const std::string& name) {
        Factory f;
        f.component = [] {
            if constexpr (std::is_base_of_v<UBaseComponent, T>)
                return std::static_pointer_cast<UBaseComponent>(std::make_shared<T>());
            else
                return (static_cast<void>(std::make_shared<T>()), std::shared_ptr<UBaseComponent>());
        };
        f.system = [] {
            if constexpr (std::is_base_of_v<USystem, T>)
                return std::static_pointer_cast<USystem>(std::make_shared<T>());
            else
                return (static_cast<void>(std::make_shared<T>()), std::shared_ptr<USystem>());
        };
        return Add(name, typeid(T), std::move(f));
    }
    template <typename T>
    static std::string NameOf() {
        const std::string* known = Find(typeid(T));
        return known ? *known : Register<T>(typeid(T).name());
    }
    // Null when no type is registered under `name`.
    static const Factory* Get(const std::string& name);

private:
    static const std::string& Add(const std::string& name, const std::type_info& type, Factory f);
    static const std::string* Find(const std::type_info& type);
};

}  // namespace Tessor::ECS
