#pragma once
// A handler of the event bus: an operation bound to an owner, with a fixed
// parameter list and no result. Two handlers are equal when they name the same
// operation on the same owner, whichever handler object wraps them.
//
//   EventHandler::Method(this, &UIPop::OnPopText)            // member function
//   EventHandler::Func<std::string>(this, fn, &kMyKey)       // callable, named by a key
//
// An owner that is an engine object is held by handle: once it is destroyed its
// text form is "null" and the bus drops the handler at the next notification.
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "Engine/Core/Object.h"
#include "TessorCode/Events/EventArg.h"
#include "TessorCode/Events/EventErrors.h"

namespace Tessor {

// A handler of the event bus: an operation bound to an owner.
class EventHandler {
public:
    EventHandler() = default;

    template <typename C, typename R, typename... A>
    static EventHandler Method(C* owner, R (C::*method)(A...)) {
        static_assert(std::is_void_v<R>, "event handlers return nothing");
        EventHandler h = Make<A...>(owner);
        h.SetOperation(method);
        h.target_ = owner;
        h.call_ = &CallMethod<C, R (C::*)(A...), A...>;
        return h;
    }
    template <typename C, typename R, typename... A>
    static EventHandler Method(const C* owner, R (C::*method)(A...) const) {
        static_assert(std::is_void_v<R>, "event handlers return nothing");
        EventHandler h = Make<A...>(owner);
        h.SetOperation(method);
        h.target_ = const_cast<C*>(owner);
        h.call_ = &CallMethod<const C, R (C::*)(A...) const, A...>;
        return h;
    }
    // A callable bound to `owner` (an engine object, any other object, or
    // nullptr). With a `key`, every handler made with the same owner and key is
    // equal; without one, only copies of this handler are.
    template <typename... A, typename O>
    static EventHandler Func(O* owner, std::type_identity_t<std::function<void(A...)>> fn,
                             const void* key = nullptr) {
        EventHandler h = Make<A...>(owner);
        h.fn_ = std::make_shared<std::function<void(A...)>>(std::move(fn));
        h.call_ = &CallFunction<A...>;
        h.SetKey(key);
        return h;
    }
    template <typename... A>
    static EventHandler Func(std::nullptr_t, std::type_identity_t<std::function<void(A...)>> fn,
                             const void* key = nullptr) {
        return Func<A...>(static_cast<const void*>(nullptr), std::move(fn), key);
    }

    explicit operator bool() const { return call_ != nullptr; }
    bool operator==(const EventHandler& o) const {
        if (ownerKey_ != o.ownerKey_ || op_ != o.op_) return false;
        if (opType_ == o.opType_) return true;
        return opType_ && o.opType_ && *opType_ == *o.opType_;
    }

    const EventSignature& signature() const { return *sig_; }
    bool SameSignature(const EventHandler& o) const { return sig_ == o.sig_ || *sig_ == *o.sig_; }
    size_t parameterCount() const { return sig_ ? sig_->params.size() : 0; }

    // The owner's text form is "null": it was an engine object and is gone.
    bool OwnerDestroyed() const { return ownerIsObject_ && owner_.IsNull(); }
    const void* ownerKey() const { return ownerKey_; }

    // Calls the handler. `exact` (the values' types are the signature) skips the
    // per-value checks; otherwise a count or type mismatch raises
    // EventArgumentException and nothing is called.
    void Invoke(const EventArg* args, size_t count, const EventSignature* argSig) const {
        bool exact = argSig && (argSig == sig_);
        call_(*this, args, count, exact);
    }

private:
    // The signature and the owner; the caller sets what is called.
    template <typename... A, typename O>
    static EventHandler Make(O* owner) {
        static_assert(sizeof...(A) <= 4, "event handlers take at most four parameters");
        EventHandler h;
        h.sig_ = EventSignature::Of<std::decay_t<A>...>();
        h.ownerKey_ = static_cast<const void*>(owner);
        if constexpr (std::is_base_of_v<engine::Object, std::remove_cv_t<O>>) {
            if (owner) {
                h.owner_ = engine::Ref<engine::Object>(
                    const_cast<engine::Object*>(static_cast<const engine::Object*>(owner)));
                h.ownerIsObject_ = true;
                h.ownerKey_ = static_cast<const void*>(static_cast<const engine::Object*>(owner));
            }
        }
        return h;
    }

    template <typename M>
    void SetOperation(M method) {
        static_assert(sizeof(M) <= sizeof(op_));
        op_.fill(0);
        std::memcpy(op_.data(), &method, sizeof(M));
        opType_ = &typeid(M);
    }
    void SetKey(const void* key) {
        op_.fill(0);
        if (!key) key = fn_.get();  // unique to this handler and its copies
        std::memcpy(op_.data(), &key, sizeof(key));
        opType_ = &typeid(void);
    }

    // A member function called on the owner straight from the handler's own
    // storage: no wrapper object and no allocation per handler. The usual case
    // (the values' types are the signature) is a plain call; the checks are
    // out of line.
    template <typename C, typename M, typename... A>
    static void CallMethod(const EventHandler& h, const EventArg* args, size_t count, bool exact) {
        if (!exact) [[unlikely]] {
            CallMethodChecked<C, M, A...>(h, args, count);
            return;
        }
        CallMethodExact<C, M, A...>(h, args, std::index_sequence_for<A...>{});
    }
    template <typename C, typename M, typename... A, size_t... I>
    static void CallMethodExact(const EventHandler& h, const EventArg* args, std::index_sequence<I...>) {
        (void)args;
        M method;
        std::memcpy(&method, h.op_.data(), sizeof(M));
        (static_cast<C*>(h.target_)->*method)(
            static_cast<A>(args[I].template Unchecked<std::decay_t<A>>())...);
    }
    template <typename C, typename M, typename... A>
    [[gnu::noinline]] static void CallMethodChecked(const EventHandler& h, const EventArg* args,
                                                    size_t count) {
        M method;
        std::memcpy(&method, h.op_.data(), sizeof(M));
        C* owner = static_cast<C*>(h.target_);
        Dispatch<A...>([owner, method](A... a) { (owner->*method)(std::forward<A>(a)...); }, args, count,
                       false);
    }
    template <typename... A>
    static void CallFunction(const EventHandler& h, const EventArg* args, size_t count, bool exact) {
        Dispatch<A...>(*static_cast<const std::function<void(A...)>*>(h.fn_.get()), args, count, exact);
    }
    template <typename... A, typename F>
    static void Dispatch(const F& f, const EventArg* args, size_t count, bool exact) {
        if (exact) {
            CallExact<A...>(f, args, std::index_sequence_for<A...>{});
            return;
        }
        if (count != sizeof...(A)) throw EventArgumentException("Parameter count mismatch.");
        CallChecked<A...>(f, args, std::index_sequence_for<A...>{});
    }
    template <typename... A, typename F, size_t... I>
    static void CallExact(const F& f, const EventArg* args, std::index_sequence<I...>) {
        (void)args;
        f(static_cast<A>(args[I].template Unchecked<std::decay_t<A>>())...);
    }
    template <typename... A, typename F, size_t... I>
    static void CallChecked(const F& f, const EventArg* args, std::index_sequence<I...>) {
        (void)args;
        std::tuple<EventArg::Slot<std::decay_t<A>>...> slots{};
        std::tuple<std::decay_t<A>*...> found{
            args[I].template Resolve<std::decay_t<A>>(std::get<I>(slots))...};
        (CheckFound(std::get<I>(found) != nullptr, args[I], EventSignature::NameOf(typeid(std::decay_t<A>))),
         ...);
        f(static_cast<A>(*std::get<I>(found))...);
    }
    static void CheckFound(bool ok, const EventArg& arg, const std::string& paramName) {
        if (ok) return;
        throw EventArgumentException(
            "Object of type '" +
            (arg.has_value() ? EventSignature::NameOf(arg.type()) : std::string("null")) +
            "' cannot be converted to type '" + paramName + "'.");
    }

    const EventSignature* sig_ = nullptr;
    void (*call_)(const EventHandler&, const EventArg*, size_t, bool) = nullptr;
    void* target_ = nullptr;    // the owner of a member-function handler
    std::shared_ptr<void> fn_;  // the callable of a Func handler
    engine::Ref<engine::Object> owner_;
    bool ownerIsObject_ = false;
    const void* ownerKey_ = nullptr;
    const std::type_info* opType_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> op_{};
};

}  // namespace Tessor
