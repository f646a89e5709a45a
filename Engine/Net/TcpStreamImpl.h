#pragma once
// Shared state of a TcpStream; completion handlers hold it so that it outlives
// the stream object while an operation is pending.
#include <asio.hpp>
#include <string>

#include "Engine/Net/TcpStream.h"

namespace engine {

struct TcpStream::Impl {
    explicit Impl(asio::ip::tcp::socket s) : socket(std::move(s)) {
        std::error_code ec;
        auto endpoint = socket.remote_endpoint(ec);
        if (!ec) {
            remoteAddress = endpoint.address().to_string();
            remotePort = endpoint.port();
        }
    }
    void Close() {
        std::error_code ec;
        if (socket.is_open()) {
            socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
            socket.close(ec);
        }
        connected = false;
    }

    asio::ip::tcp::socket socket;
    std::string remoteAddress;
    uint16_t remotePort = 0;
    bool connected = true;
    bool reading = false;
};

}  // namespace engine
