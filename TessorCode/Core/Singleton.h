#pragma once
// A plain process-wide singleton, created on first use of I().
//
//   class SceneMa : public Tessor::Singleton<SceneMa> {
//       friend class Tessor::Singleton<SceneMa>;
//       SceneMa() = default;   // private and parameterless
//   };
//
// The rules for T are checked at build time, each with its own diagnostic:
// T must be concrete, must have a parameterless constructor that is not
// public, and that constructor must be private (the base is its friend).
#include <memory>
#include <type_traits>
#include <vector>

namespace Tessor {

namespace detail {

// Derives from T to find out whether T's parameterless constructor is
// reachable from a subclass (protected) or not (private).
template <typename T>
struct SingletonProtectedProbe : T {
    SingletonProtectedProbe() = default;
};

template <typename T>
consteval bool SingletonCtorIsProtected() {
    if constexpr (std::is_final_v<T> || std::is_abstract_v<T>) {
        return false;
    } else {
        return std::is_default_constructible_v<SingletonProtectedProbe<T>>;
    }
}

}  // namespace detail

// A plain process-wide singleton, created on first use.
template <typename T>
class Singleton {
public:
    // The instance; made on first use.
    static T* I() {
        if (!instance) {
            static_assert(SingletonRules::isConcrete,
                          "Class type must could be instantiated. Don't use abstract or interface");
            static_assert(SingletonRules::hasHiddenEmptyCtor, "Constructor must empty");
            static_assert(SingletonRules::ctorIsPrivate, "Constructor must be a private function");
            if constexpr (SingletonRules::isConcrete && SingletonRules::hasHiddenEmptyCtor &&
                          SingletonRules::ctorIsPrivate) {
                instance.reset(new T());
            }
        }
        return instance.get();
    }
    // Stores any value, also empty, without checks.
    static void set_I(std::shared_ptr<T> value) { instance = std::move(value); }

    // Empties the slot; the next I() makes a fresh instance. The old object is
    // kept alive, untouched, so pointers handed out earlier stay valid.
    static void Destroy() {
        if (instance) retired().push_back(std::move(instance));
        instance.reset();
    }

    // The build-time rules, as values (tests and static checks use them).
    struct SingletonRules {
        // Concrete: not abstract (an interface is an abstract class here).
        static constexpr bool isConcrete = !std::is_abstract_v<T>;
        // A protected parameterless constructor (a subclass can call it).
        static constexpr bool ctorIsProtected =
            isConcrete && !std::is_default_constructible_v<T> && detail::SingletonCtorIsProtected<T>();
        // A parameterless constructor exists and is not public: private and
        // callable by the base (its friend), or protected.
        static constexpr bool hasHiddenEmptyCtor =
            !isConcrete ||
            (!std::is_default_constructible_v<T> && (ctorIsProtected || requires { new T(); }));
        // That constructor is private rather than protected.
        static constexpr bool ctorIsPrivate = !isConcrete || !hasHiddenEmptyCtor || !ctorIsProtected;
    };

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline std::shared_ptr<T> instance;
    static std::vector<std::shared_ptr<T>>& retired() {
        static std::vector<std::shared_ptr<T>> list;
        return list;
    }
};

}  // namespace Tessor
