#include "Engine/Net/NetIo.h"

#include <asio.hpp>

#include <vector>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Net/HttpClient.h"

namespace engine {

namespace {

// Completions of operations whose socket work has finished, in that order.
std::vector<std::function<void()>>& NetFinished() {
    static auto* finished = new std::vector<std::function<void()>>();
    return *finished;
}

CallOutDepth& NetPollDepth() {
    static CallOutDepth depth;
    return depth;
}

}  // namespace

asio::io_context& NetIo::Context() {
    // Never destroyed: sockets held by static objects may outlive any static here.
    static asio::io_context* context = [] {
        // Completions run on the main thread at the start of every frame.
        PlayerLoop::AddHook(
            LoopStage::FrameStart, [] { NetIo::Poll(); }, -100);
        return new asio::io_context();
    }();
    return *context;
}

void NetIo::Deliver(std::function<void()> completion) { NetFinished().push_back(std::move(completion)); }

size_t NetIo::Poll() {
    CallOutScope pass(NetPollDepth(), "NetIo.Poll");
    if (!pass) return 0;
    DestroyBarrier barrier;
    asio::io_context& context = Context();
    // poll() leaves the context stopped once it runs out of work; restart it so
    // operations started later are served too.
    context.restart();
    context.poll();
    // Only what finished so far: completions queued from here on wait for the next Poll.
    std::vector<std::function<void()>> finished = std::move(NetFinished());
    NetFinished().clear();
    for (auto& complete : finished) CallOut::Invoke("NetIo.Poll", complete);
    return finished.size() + HttpClient::DeliverWarnings();
}

}  // namespace engine
