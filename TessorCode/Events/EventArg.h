#pragma once
// One type-erased value of a notification, and the parameter list of a handler.
#include <any>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Tessor {

// One type-erased value of a notification.
class EventArg {
public:
    EventArg() = default;
    template <typename V, typename D = std::decay_t<V>>
    requires(!std::is_same_v<D, EventArg>) explicit EventArg(V&& v)
        : value_(std::in_place_type<D>, std::forward<V>(v)) {
        locate_ = [](const std::any& a) -> const void* { return std::any_cast<D>(&a); };
        if constexpr (std::is_pointer_v<D> && std::is_class_v<std::remove_pointer_t<D>>) {
            throwAs_ = [](const void* p) { throw *static_cast<const D*>(p); };
            isPointer_ = true;
        } else if constexpr (std::is_class_v<D>) {
            throwAs_ = [](const void* p) { throw static_cast<const D*>(p); };
        }
        ptr_ = locate_(value_);
    }
    EventArg(const EventArg& o)
        : value_(o.value_), locate_(o.locate_), throwAs_(o.throwAs_), isPointer_(o.isPointer_) {
        ptr_ = locate_ ? locate_(value_) : nullptr;
    }
    EventArg& operator=(const EventArg& o) {
        if (this != &o) {
            value_ = o.value_;
            locate_ = o.locate_;
            throwAs_ = o.throwAs_;
            isPointer_ = o.isPointer_;
            ptr_ = locate_ ? locate_(value_) : nullptr;
        }
        return *this;
    }

    const std::type_info& type() const { return value_.type(); }
    bool has_value() const { return value_.has_value(); }
    const std::any& value() const { return value_; }
    // The stored value; only valid when type() is D.
    template <typename D>
    D& Unchecked() const {
        return *const_cast<D*>(static_cast<const D*>(ptr_));
    }

    // Where a parameter of decayed type D finds this value: the stored value
    // when it is a D; for a pointer-to-class parameter, a pointer to a derived
    // class converted into `slot`; for a class parameter, the base part of a
    // stored derived value. Null when the value does not fit.
    template <typename D>
    using Slot = std::conditional_t<std::is_pointer_v<D>, D, char>;

    template <typename D>
    D* Resolve(Slot<D>& slot) const {
        if (value_.type() == typeid(D)) return &Unchecked<D>();
        if (!throwAs_) return nullptr;
        if constexpr (std::is_pointer_v<D> && std::is_class_v<std::remove_pointer_t<D>>) {
            if (!isPointer_) return nullptr;
            try {
                throwAs_(ptr_);
            } catch (D p) {
                slot = p;
                return &slot;
            } catch (...) {
            }
        } else if constexpr (std::is_class_v<D>) {
            if (isPointer_) return nullptr;
            try {
                throwAs_(ptr_);
            } catch (const D* p) {
                return const_cast<D*>(p);
            } catch (...) {
            }
        }
        (void)slot;
        return nullptr;
    }
    template <typename D>
    bool Fits() const {
        Slot<D> slot{};
        return Resolve<D>(slot) != nullptr;
    }

private:
    std::any value_;
    const void* ptr_ = nullptr;
    const void* (*locate_)(const std::any&) = nullptr;
    void (*throwAs_)(const void*) = nullptr;
    bool isPointer_ = false;
};

// The decayed parameter types of a handler; one shared instance per list.
struct EventSignature {
    std::vector<std::type_index> params;
    std::vector<std::string> names;

    template <typename... D>
    static const EventSignature* Of() {
        static const EventSignature sig{{std::type_index(typeid(D))...}, {NameOf(typeid(D))...}};
        return &sig;
    }
    bool operator==(const EventSignature& o) const { return params == o.params; }
    static std::string NameOf(const std::type_info& t);
};

}  // namespace Tessor
