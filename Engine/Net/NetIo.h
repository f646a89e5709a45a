#pragma once
// The engine's I/O context. Sockets' asynchronous operations are started on it and
// complete only inside Poll(), which the frame loop calls once per frame on the
// main thread; Poll never blocks.
//
// Poll first runs the socket work that is ready, which only records what
// finished, then completes those operations through CallOut. So an operation
// started from a completion completes in a later Poll, never in the same one (a
// receive loop on a closed peer cannot spin inside one frame), a completion
// that throws is logged and the others still run, and completions that poll
// again from inside stop after kMaxCallOutDepth nested polls.
#include <cstddef>
#include <functional>

namespace asio {
class io_context;
}

namespace engine {

// The engine's I/O context, polled once per frame.
class NetIo {
public:
    static asio::io_context& Context();
    // Runs the socket work that is ready now, completes the operations that
    // finished, writes the HTTP sender's deferred warnings; returns the number of
    // operations completed and warnings written.
    static size_t Poll();
    // Queues the completion of a finished operation for the completion step of
    // the running Poll (or of the next one). Main thread.
    static void Deliver(std::function<void()> completion);
};

}  // namespace engine
