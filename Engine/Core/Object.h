#pragma once
// Base of every engine object (scene objects, components, assets) and the
// never-dangling handle Ref<T>.
#include <rttr/type>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "Engine/Core/ObjectLife.h"

namespace engine {

class Object;

// Thrown when code reaches through an empty or destroyed handle.
class NullReferenceException : public std::runtime_error {
public:
    NullReferenceException() : std::runtime_error("Object reference not set to an instance of an object") {}
    explicit NullReferenceException(const std::string& what) : std::runtime_error(what) {}
};

// The base of every engine object: id, name and destroyed state.
class Object {
    RTTR_ENABLE()
public:
    Object();
    explicit Object(std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return instanceId_; }
    // The id the next object made will get: unchanged means no object was made.
    static int NextInstanceID();
    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }

    // True once Destroy was asked for (the object goes at the end of the frame).
    bool destroyRequested() const { return destroyRequested_; }

    // "Name (TypeName)".
    virtual std::string ToString() const;
    // The registered (dotted) type name of the dynamic type.
    std::string TypeName() const;

    // Removes the object at the end of the frame (after `delay` seconds of game time).
    static void Destroy(Object* obj, float delay = 0.0f);
    // Removes the object now.
    static void DestroyImmediate(Object* obj);

    const std::shared_ptr<ObjectLife>& life() const { return life_; }

protected:
    // Called by Destroy before the object is queued; the scene graph overrides it.
    virtual void DestroyNow() { Retire(); }
    // What a destroyed object stops at once, before its handles turn null
    // (frame lists, routines, invocations). Its memory may live on a while
    // (see DestroyBarrier): nothing may find it from here on.
    virtual void OnRetire() {}
    // The object is gone for everyone: OnRetire, handles null. Its memory is
    // freed now, or when the outermost call-out returns.
    void Retire();
    // OnRetire and handles null, without freeing: for objects owned by another
    // that frees them.
    void MarkGone() {
        if (!life_->object) return;
        OnRetire();
        life_->object = nullptr;
    }
    friend class PlayerLoop;
    friend class SceneObject;
    bool destroyRequested_ = false;

private:
    std::string name_;
    int instanceId_;
    std::shared_ptr<ObjectLife> life_;
};

// Handle to an engine object. Never dangles: once the object is gone the
// handle is null, and reaching through it throws NullReferenceException.
//
// The handle holds only the object's life block (an empty handle the shared
// "never set" block), and reaches the object through the pointer the block
// holds: resolving reads the block and tests one pointer.
template <typename T>
class Ref {
public:
    Ref() noexcept : life_(NeverSet()) {}
    Ref(std::nullptr_t) noexcept : Ref() {}
    Ref(T* p) : life_(p ? static_cast<const Object*>(p)->life() : NeverSet()) {}
    Ref(const Ref&) = default;
    Ref(Ref&& o) noexcept : life_(NeverSet()) { life_.swap(o.life_); }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : life_(other.lifeBlock()) {}
    Ref& operator=(const Ref&) = default;
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            life_ = std::move(o.life_);
            o.life_ = NeverSet();
        }
        return *this;
    }

    // Never set.
    bool IsEmpty() const noexcept { return life_.get() == &ObjectLife::neverSet; }
    // Empty or destroyed: the engine's null test.
    bool IsNull() const noexcept { return !life_.get()->object; }
    explicit operator bool() const noexcept { return !IsNull(); }

    T* get() const {
        Object* o = life_.get()->object;
        if (!o) ThrowNull();
        return static_cast<T*>(o);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    // Null instead of throwing.
    T* TryGet() const noexcept { return static_cast<T*>(life_.get()->object); }

    void Reset() noexcept { life_ = NeverSet(); }

    template <typename U>
    bool operator==(const Ref<U>& o) const {
        if (IsNull() && o.IsNull()) return true;
        return life_ == o.lifeBlock();
    }
    bool operator==(std::nullptr_t) const { return IsNull(); }
    bool operator==(const T* p) const { return TryGet() == p; }

    // The object's life block (the shared "never set" block, owning nothing,
    // for an empty handle).
    const std::shared_ptr<ObjectLife>& lifeBlock() const { return life_; }

private:
    static std::shared_ptr<ObjectLife> NeverSet() noexcept {
        return std::shared_ptr<ObjectLife>(std::shared_ptr<ObjectLife>(), &ObjectLife::neverSet);
    }
    [[noreturn, gnu::cold, gnu::noinline]] static void ThrowNull() { throw NullReferenceException(); }

    std::shared_ptr<ObjectLife> life_;
};

template <typename T>
Ref(T*) -> Ref<T>;

// The text form of a handle: "null" when empty or destroyed.
template <typename T>
std::string ToString(const Ref<T>& r) {
    T* p = r.TryGet();
    return p ? static_cast<const Object*>(p)->ToString() : std::string("null");
}

}  // namespace engine
