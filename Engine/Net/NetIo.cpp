#include "Engine/Net/NetIo.h"

#include <asio.hpp>

#include "Engine/Core/PlayerLoop.h"
#include "Engine/Net/HttpClient.h"

namespace engine {

asio::io_context& NetIo::Context() {
    // Never destroyed: sockets held by static objects may outlive any static here.
    static asio::io_context* context = [] {
        // Completions run on the main thread at the start of every frame.
        PlayerLoop::AddHook(LoopStage::FrameStart, [] { NetIo::Poll(); }, -100);
        return new asio::io_context();
    }();
    return *context;
}

size_t NetIo::Poll() {
    asio::io_context& context = Context();
    // poll() leaves the context stopped once it runs out of work; restart it so
    // operations started later are served too.
    context.restart();
    size_t n = context.poll();
    return n + HttpClient::DeliverWarnings();
}

}  // namespace engine
