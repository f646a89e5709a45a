#pragma once
// One wait of CoroutineTool: timed (type 0: call back after awaitTime seconds)
// or conditional (type 1: call back once condition holds, or onFailed when
// curTime runs out).
#include <cstdint>
#include <functional>

namespace Tessor {

// One timed or conditional wait of CoroutineTool.
struct WaitBundle {
    int32_t uuid = 0;
    std::function<void()> onCompleted;
    std::function<void()> onFailed;
    std::function<bool()> condition;
    float curTime = 0.0f;
    float awaitTime = 0.0f;
    int32_t type = 0;

    WaitBundle() = default;
    WaitBundle(int32_t uuid, std::function<void()> onCompleted, std::function<void()> onFailed,
               std::function<bool()> condition, float time)
        : uuid(uuid),
          onCompleted(std::move(onCompleted)),
          onFailed(std::move(onFailed)),
          condition(std::move(condition)),
          curTime(time),
          type(1) {}
};

}  // namespace Tessor
