#pragma once
// One pending asynchronous resources-folder load, polled by CoroutineTool
// once per physics step until the engine reports it done.
#include <functional>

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
    // destroyed (unloaded) since the load finished: the operation's result is a
    // watch on the asset, which does not keep it in use.
    engine::Object* asset() const {
        const auto& r = request.result();
        return r ? *r : nullptr;
    }
};

}  // namespace Tessor
