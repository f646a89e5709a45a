#pragma once
// Internal: keeps track of the objects whose activation or deactivation is in
// progress, so the scene graph can tell afterwards whether a callback
// destroyed one of them.
//
// A frame takes a handle to its object only when foreign code is about to run
// (BeforeCallout: a callback may destroy anything, its host included). Until
// then no code but the scene graph's own has run and the object is certainly
// alive, so switching objects whose components override no moment costs no
// handle at all. Main thread only.
//
//   ActivationFrame self(this);
//   ActivationFrame::BeforeCallout();
//   behaviour->OnEnable();
//   if (!self.alive()) return;
#include <exception>
#include <new>

#include "Engine/Core/DestroyBarrier.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/PlayerLoop.h"

namespace engine {

// Tracks the objects being activated or deactivated, so callbacks that destroy them are noticed.
class ActivationFrame {
public:
    explicit ActivationFrame(Object* object) : object_(object), below_(top_) { top_ = this; }
    ~ActivationFrame() {
        top_ = below_;
        if (pinned_) handle()->~Ref<Object>();
    }
    ActivationFrame(const ActivationFrame&) = delete;
    ActivationFrame& operator=(const ActivationFrame&) = delete;

    // False once the object was destroyed.
    bool alive() const { return !pinned_ || !handle()->IsNull(); }

    // Foreign code is about to run: every open frame takes its handle. Frames
    // below one that holds its handle hold theirs already.
    static void BeforeCallout() {
        for (ActivationFrame* f = top_; f && !f->pinned_; f = f->below_) {
            new (f->handle_) Ref<Object>(f->object_);
            f->pinned_ = true;
        }
    }

    // Runs a moment of foreign code: open frames take their handles first, and an
    // exception is logged like any other from a callback.
    template <typename Fn>
    static void CallOut(Fn&& fn) {
        BeforeCallout();
        DestroyBarrier barrier;
        try {
            fn();
        } catch (const std::exception& e) {
            PlayerLoop::ReportException(e);
        } catch (...) {
            Log::Error("unknown exception in a callback");
        }
    }

private:
    Ref<Object>* handle() const {
        return std::launder(reinterpret_cast<Ref<Object>*>(const_cast<unsigned char*>(handle_)));
    }

    Object* object_;
    ActivationFrame* below_;
    bool pinned_ = false;
    alignas(Ref<Object>) unsigned char handle_[sizeof(Ref<Object>)];  // made when pinned
    // Used inside the engine's core library only.
    __attribute__((visibility("hidden"))) static ActivationFrame* top_;
};

}  // namespace engine
