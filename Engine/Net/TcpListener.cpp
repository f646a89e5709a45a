/*
 * Opens a listening TCP socket and hands accepted connections to the caller as TcpStream objects.
 * Start has to succeed before AcceptAsync can wait for a peer; otherwise the returned operation
 * fails. Socket handlers only queue their result with NetIo::Deliver, so callers see it in the
 * completion step of a poll. A pending handler shares the Impl, which may therefore outlive the
 * listener.
 */
#include "Engine/Net/TcpListener.h"

#include "Engine/Core/Log.h"
#include "Engine/Net/NetIo.h"
#include "Engine/Net/TcpStreamImpl.h"

namespace engine {

struct TcpListener::Impl {
    Impl() : acceptor(NetIo::Context()) {}
    asio::ip::tcp::acceptor acceptor;
};

TcpListener::TcpListener(std::string ip, uint16_t port)
    : ip_(std::move(ip)), port_(port), impl_(std::make_shared<Impl>()) {}

TcpListener::~TcpListener() { Stop(); }

void TcpListener::Start() {
    if (impl_->acceptor.is_open()) return;
#ifdef __EMSCRIPTEN__
    // A page cannot accept connections: the browser offers no listening socket.
    const std::string where = ip_ + ":" + std::to_string(port_);
    Log::Warning("TcpListener: the browser build cannot listen for TCP connections; not listening on " +
                 where);
    throw std::system_error(std::make_error_code(std::errc::operation_not_supported), "listen on " + where);
#endif
    std::error_code ec;
    asio::ip::address address = asio::ip::make_address(ip_, ec);
    if (ec) throw std::system_error(ec, "listen address \"" + ip_ + "\"");
    asio::ip::tcp::endpoint endpoint(address, port_);
    asio::ip::tcp::acceptor& acceptor = impl_->acceptor;
    try {
        acceptor.open(endpoint.protocol());
        acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen();
    } catch (const std::system_error& e) {
        // The non-throwing close leaves the acceptor shut, so isListening() is false and a later
        // Start tries again instead of returning early.
        acceptor.close(ec);
        throw std::system_error(e.code(), "listen on " + ip_ + ":" + std::to_string(port_));
    }
}

void TcpListener::Stop() {
    std::error_code ec;
    if (impl_->acceptor.is_open()) impl_->acceptor.close(ec);
}

bool TcpListener::isListening() const { return impl_->acceptor.is_open(); }

uint16_t TcpListener::localPort() const {
    std::error_code ec;
    // A closed acceptor has no local endpoint, so ec is set and the result is 0.
    auto endpoint = impl_->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

AsyncOperation<std::shared_ptr<TcpStream>> TcpListener::AcceptAsync() {
    AsyncOperation<std::shared_ptr<TcpStream>> op;
    op.SetOwner("TcpListener.AcceptAsync");
    // The handler holds the Impl and not this: destroying the listener closes the acceptor, and
    // the aborted accept still has its state.
    auto impl = impl_;
    if (!impl->acceptor.is_open()) {
        NetIo::Deliver([op] { op.Fail("listener is not started"); });
        return op;
    }
    impl->acceptor.async_accept([impl, op](std::error_code ec, asio::ip::tcp::socket socket) {
        if (ec) {
            NetIo::Deliver([op, error = ec.message()] { op.Fail(error); });
            return;
        }
        // A connection works without no_delay, so a failure to set it is dropped.
        std::error_code ignored;
        socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        auto stream = std::make_shared<TcpStream>(std::make_shared<TcpStream::Impl>(std::move(socket)));
        NetIo::Deliver([op, stream] { op.Complete(stream); });
    });
    return op;
}

}  // namespace engine
