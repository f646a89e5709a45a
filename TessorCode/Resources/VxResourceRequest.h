#pragma once
// One pending asynchronous resources-folder load, polled by CoroutineTool
// once per physics step until the engine reports it done.
#include <functional>
#include <memory>

#include "Engine/Core/AsyncOperation.h"
#include "Engine/Core/Object.h"

namespace Tessor {

// Kind of a resource request; it has no named values and nothing reads it.
enum class EResourceType : int32_t {};

// One pending asynchronous load, polled until it is done.
class VxResourceRequest {
public:
    EResourceType type{};
    std::function<void(engine::Object*)> onComplete;
    engine::AsyncOperation<engine::Object*> request;

    bool isDone() const noexcept { return request.isDone(); }
    // The loaded asset; null while pending, when nothing was found or when it was
    // destroyed (unloaded) since the load finished.
    engine::Object* asset() const {
        if (held_) return held_->Get();
        const auto& r = request.result();
        return r ? *r : nullptr;
    }
    // Takes a watch on the asset the moment the load finishes, so one unloaded
    // before delivery reads as null. The watch does not keep the asset in use.
    void WatchAsset() {
        if (held_) return;
        held_ = std::make_shared<Watch>();
        request.OnCompleted([op = request, held = held_] {
            const auto& r = op.result();
            if (r && *r) held->Set(*r);
        });
    }

private:
    struct Watch {
        engine::Object* object = nullptr;
        std::weak_ptr<engine::ObjectLife> life;
        void Set(engine::Object* o) {
            object = o;
            life = o->life();
        }
        engine::Object* Get() const {
            auto l = life.lock();
            return l && l->object == object ? object : nullptr;
        }
    };
    std::shared_ptr<Watch> held_;
};

}  // namespace Tessor
