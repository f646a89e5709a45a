#pragma once
// The engine's I/O context. Sockets' asynchronous operations are started on it and
// complete only inside Poll(), which the frame loop calls once per frame on the
// main thread; Poll never blocks.
#include <cstddef>

namespace asio {
class io_context;
}

namespace engine {

// The engine's I/O context, polled once per frame.
class NetIo {
public:
    static asio::io_context& Context();
    // Runs every handler that is ready now (completions, deferred warnings of the
    // HTTP sender) and returns the number run.
    static size_t Poll();
};

}  // namespace engine
