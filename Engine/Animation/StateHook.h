#pragma once
// A state's hook as a value: copying a StateHook copies the hook (so a copied
// animator gets hooks of its own, with their designer values). Hook types are
// made creatable by name from files with StateHookTypes::Register<T>(name):
//   "behaviours": [ { "type": "Tessor.SMB.EventSMB", "isEnterEvent": true, "enterArg": "open" } ]
#include <memory>
#include <string>
#include <type_traits>

#include "Engine/Animation/StateMachineBehaviour.h"

namespace engine {

// A state's hook held as a copyable value.
class StateHook {
public:
    using Cloner = std::shared_ptr<StateMachineBehaviour> (*)(const StateMachineBehaviour&);

    StateHook() = default;
    template <typename T>
    requires std::is_base_of_v<StateMachineBehaviour, T>
    explicit StateHook(std::shared_ptr<T> hook) : hook_(std::move(hook)), clone_(&CloneAs<T>) {}
    StateHook(std::shared_ptr<StateMachineBehaviour> hook, Cloner clone)
        : hook_(std::move(hook)), clone_(clone) {}

    StateHook(const StateHook& o) : hook_(o.Cloned()), clone_(o.clone_) {}
    StateHook& operator=(const StateHook& o) {
        if (this != &o) {
            hook_ = o.Cloned();
            clone_ = o.clone_;
        }
        return *this;
    }
    StateHook(StateHook&&) noexcept = default;
    StateHook& operator=(StateHook&&) noexcept = default;

    StateMachineBehaviour* get() const { return hook_.get(); }
    // Shared so a caller can keep the hook alive while it runs (its animator may go).
    const std::shared_ptr<StateMachineBehaviour>& shared() const { return hook_; }
    explicit operator bool() const { return hook_ != nullptr; }

    template <typename T>
    static std::shared_ptr<StateMachineBehaviour> CloneAs(const StateMachineBehaviour& b) {
        if constexpr (std::is_copy_constructible_v<T>)
            return std::make_shared<T>(static_cast<const T&>(b));
        else
            return nullptr;
    }

private:
    std::shared_ptr<StateMachineBehaviour> Cloned() const {
        return hook_ && clone_ ? clone_(*hook_) : nullptr;
    }
    std::shared_ptr<StateMachineBehaviour> hook_;
    Cloner clone_ = nullptr;
};

// The registry that makes hook types creatable by name from files.
class StateHookTypes {
public:
    template <typename T>
    requires std::is_base_of_v<StateMachineBehaviour, T>
    static void Register(const std::string& name) {
        Add(name, [] { return StateHook(std::make_shared<T>()); });
    }
    // A new hook of the type registered under `name` (or, when unique, whose
    // registered name ends in "." + name); empty when there is none.
    static StateHook Create(const std::string& name);

private:
    static void Add(const std::string& name, StateHook (*make)());
};

}  // namespace engine
