/*
 * Gives engine objects their ids and life blocks and carries out their destruction. Destroy flags
 * an object and queues it in PlayerLoop, or schedules a later call to itself; DestroyImmediate
 * goes straight to DestroyNow, which by default retires the object.
 */
#include "Engine/Core/Object.h"

#include "Engine/Core/DestroyBarrier.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/TypeNameTable.h"

namespace engine {
namespace {
int g_nextInstanceId = 1;
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : name_(std::move(name)),
      instanceId_(g_nextInstanceId++),
      life_(std::allocate_shared<ObjectLife>(ObjectLifeAllocator<ObjectLife>())) {
    life_->object = this;
}

Object::~Object() { life_->object = nullptr; }

int Object::NextInstanceID() { return g_nextInstanceId; }

std::string Object::TypeName() const {
    rttr::type t = rttr::type::get(*this);
    return t.is_valid() ? reflect::TypeName(t) : std::string("Object");
}

std::string Object::ToString() const { return name_ + " (" + TypeName() + ")"; }

void Object::Destroy(Object* obj, float delay) {
    if (!obj || obj->destroyRequested_) return;
    if (delay > 0.0f) {
        // The scheduled call keeps a handle, not the raw pointer, so an object that is gone by
        // then is skipped.
        Ref<Object> ref(obj);
        PlayerLoop::Schedule(delay, [ref] {
            if (Object* o = ref.TryGet()) Destroy(o);
        });
        return;
    }
    // Set before queueing, so a repeated Destroy cannot queue the object twice.
    obj->destroyRequested_ = true;
    PlayerLoop::QueueDestroy(obj);
}

void Object::Retire() {
    MarkGone();
    DestroyBarrier::Free(this);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj) return;
    obj->destroyRequested_ = true;
    obj->DestroyNow();
}

}  // namespace engine
