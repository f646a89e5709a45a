#pragma once
// A listening TCP socket whose accepts complete inside NetIo::Poll().
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Core/AsyncOperation.h"
#include "Engine/Net/TcpStream.h"

namespace engine {

// A listening TCP socket whose accepts complete on the main thread.
class TcpListener {
public:
    // `ip` is a numeric IPv4 or IPv6 address; port 0 picks a free port (see localPort()).
    TcpListener(std::string ip, uint16_t port);
    ~TcpListener();  // stops listening
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Opens, binds and listens. Throws std::system_error when the address is not
    // valid or the port cannot be bound (e.g. taken); the listener stays stopped.
    // The browser build has no listening sockets: there it logs a warning and
    // throws (operation not supported).
    void Start();
    // Closes the socket; a pending accept fails with "operation aborted".
    void Stop();
    bool isListening() const;

    // Completes with the next incoming connection, or fails with the error text
    // (also when the listener is not started).
    AsyncOperation<std::shared_ptr<TcpStream>> AcceptAsync();

    // The bound port once started (the chosen one when constructed with 0).
    uint16_t localPort() const;
    const std::string& ip() const { return ip_; }

private:
    struct Impl;
    std::string ip_;
    uint16_t port_;
    std::shared_ptr<Impl> impl_;
};

}  // namespace engine
