#pragma once
// Base of every engine object (scene objects, components, assets) and the
// never-dangling handle Ref<T>.
#include <rttr/type>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class Object;

// Thrown when code reaches through an empty or destroyed handle.
class NullReferenceException : public std::runtime_error {
public:
    NullReferenceException() : std::runtime_error("Object reference not set to an instance of an object") {}
    explicit NullReferenceException(const std::string& what) : std::runtime_error(what) {}
};

// Shared between an object and every handle to it; `object` turns null when
// the object is really gone.
struct ObjectLife {
    Object* object = nullptr;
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
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->life();
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : life_(other.lifeBlock()), ptr_(other.IsNull() ? nullptr : other.rawUnchecked()) {}

    // Never set.
    bool IsEmpty() const { return !life_; }
    // Empty or destroyed: the engine's null test.
    bool IsNull() const { return !life_ || !life_->object; }
    explicit operator bool() const { return !IsNull(); }

    T* get() const {
        if (!life_ || !life_->object) throw NullReferenceException();
        return ptr_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    // Null instead of throwing.
    T* TryGet() const noexcept { return (life_ && life_->object) ? ptr_ : nullptr; }

    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }

    template <typename U>
    bool operator==(const Ref<U>& o) const {
        if (IsNull() && o.IsNull()) return true;
        return life_ == o.lifeBlock();
    }
    bool operator==(std::nullptr_t) const { return IsNull(); }
    bool operator==(const T* p) const { return TryGet() == p; }

    const std::shared_ptr<ObjectLife>& lifeBlock() const { return life_; }
    T* rawUnchecked() const { return ptr_; }

private:
    std::shared_ptr<ObjectLife> life_;
    T* ptr_ = nullptr;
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
