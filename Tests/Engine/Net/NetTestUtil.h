#pragma once
// Helpers for network tests: drive the engine's I/O context until an operation ends.
#include <chrono>
#include <thread>

#include "Engine/Net/NetIo.h"

namespace engine::test {

// Polls like the frame loop does, once per "frame", until op is done (bounded).
template <typename Op>
bool PollUntilDone(const Op& op, int maxFrames = 5000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (op.isDone()) return true;
        NetIo::Poll();
        if (op.isDone()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // real sockets need real time
    }
    return op.isDone();
}

}  // namespace engine::test
