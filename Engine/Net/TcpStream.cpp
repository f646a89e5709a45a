/*
 * Connects, reads and writes TCP streams over a shared Impl that holds the socket and its flags.
 * ReadAsync starts a socket read whose handler queues the outcome with NetIo::Deliver, while
 * Write, TrySend and ReadSome act at once in the calling thread. A failed transfer or end of
 * stream clears connected but leaves the socket open until Close, so these calls test is_open()
 * and not IsConnected() before they start.
 */
#include "Engine/Net/TcpStream.h"

#include <poll.h>
#include <sys/socket.h>

#include <cmath>

#include "Engine/Net/NetIo.h"
#include "Engine/Net/TcpStreamImpl.h"

namespace engine {

namespace {

// Waits until the socket is readable; false on timeout. Negative waits for ever.
bool WaitReadable(int fd, double timeoutSeconds, std::error_code& ec) {
    pollfd pfd{fd, POLLIN, 0};
    // Rounds up so that a very short wait does not become 0, which would make poll return at once:
    // 0.0004 s gives 0.4, then 1 ms.
    int ms = timeoutSeconds < 0 ? -1 : static_cast<int>(std::ceil(timeoutSeconds * 1000.0));
    for (;;) {
        int r = ::poll(&pfd, 1, ms);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            ec = std::error_code(errno, std::system_category());
            return false;
        }
        // A hang-up or socket error also counts as readable; the read that follows reports which
        // it was.
        return r > 0;
    }
}

}  // namespace

TcpStream::TcpStream(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

TcpStream::~TcpStream() {
    // Closing cancels a read that is still waiting; its handler owns the Impl too and fails the
    // operation.
    if (impl_) impl_->Close();
}

AsyncOperation<std::vector<uint8_t>> TcpStream::ReadAsync(size_t maxBytes) {
    AsyncOperation<std::vector<uint8_t>> op;
    op.SetOwner("TcpStream.ReadAsync");
    auto impl = impl_;
    if (!impl->socket.is_open() || impl->reading || maxBytes == 0) {
        // Tested in the same order as the condition, so a closed socket is reported even when a
        // read is also pending.
        std::string error = !impl->socket.is_open() ? "connection is closed"
                            : impl->reading         ? "a read is already pending"
                                                    : "read of zero bytes";
        // Complete inside Poll like every other completion.
        NetIo::Deliver([op, error] { op.Fail(error); });
        return op;
    }
    impl->reading = true;
    // Shared with the handler because the memory must stay valid until the socket read ends, after
    // this method has returned.
    auto buffer = std::make_shared<std::vector<uint8_t>>(maxBytes);
    impl->socket.async_read_some(asio::buffer(*buffer), [impl, buffer, op](std::error_code ec, size_t n) {
        // Cleared before delivery, so the completion itself may start the next read.
        impl->reading = false;
        if (ec == asio::error::eof) {
            impl->connected = false;
            // An empty vector means end of stream; it cannot be mistaken for data because reads of
            // zero bytes are refused above.
            NetIo::Deliver([op] { op.Complete({}); });
            return;
        }
        if (ec) {
            impl->connected = false;
            NetIo::Deliver([op, error = ec.message()] { op.Fail(error); });
            return;
        }
        // Cuts the buffer to what arrived: with maxBytes 4096 and 10 bytes received, the caller
        // gets 10.
        buffer->resize(n);
        NetIo::Deliver([op, buffer] { op.Complete(std::move(*buffer)); });
    });
    return op;
}

bool TcpStream::Write(const void* data, size_t size) {
    if (!impl_->socket.is_open()) return false;
    std::error_code ec;
    // Asio sends with MSG_NOSIGNAL: a gone peer is an error here, not SIGPIPE.
    asio::write(impl_->socket, asio::buffer(data, size), ec);
    if (ec) {
        impl_->connected = false;
        return false;
    }
    return true;
}

long TcpStream::TrySend(const void* data, size_t size) {
    if (!impl_->socket.is_open()) return -1;
    if (size == 0) return 0;
    for (;;) {
        const ssize_t n = ::send(impl_->socket.native_handle(), data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        // A full send buffer is not a failure: the stream stays connected and the caller may offer
        // the same bytes again.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        impl_->connected = false;
        return -1;
    }
}

TcpStream::ReadResult TcpStream::ReadSome(void* buffer, size_t maxBytes, double timeoutSeconds) {
    ReadResult result;
    if (!impl_->socket.is_open()) {
        result.error = "connection is closed";
        return result;
    }
    std::error_code ec;
    if (!WaitReadable(impl_->socket.native_handle(), timeoutSeconds, ec)) {
        // WaitReadable returns false both for a timeout and for a failed poll; only the latter
        // sets ec.
        if (ec) {
            result.error = ec.message();
        } else {
            result.status = ReadStatus::Timeout;
        }
        return result;
    }
    size_t n = impl_->socket.read_some(asio::buffer(buffer, maxBytes), ec);
    if (ec == asio::error::eof) {
        impl_->connected = false;
        result.status = ReadStatus::Closed;
        return result;
    }
    if (ec) {
        impl_->connected = false;
        result.error = ec.message();
        return result;
    }
    result.status = ReadStatus::Data;
    result.bytes = n;
    return result;
}

void TcpStream::Close() { impl_->Close(); }

bool TcpStream::IsConnected() const { return impl_->connected && impl_->socket.is_open(); }

const std::string& TcpStream::remoteAddress() const { return impl_->remoteAddress; }

uint16_t TcpStream::remotePort() const { return impl_->remotePort; }

std::shared_ptr<TcpStream> TcpClient::Connect(const std::string& host, uint16_t port, double timeoutSeconds) {
    asio::io_context& context = NetIo::Context();
    asio::ip::tcp::resolver resolver(context);
    auto endpoints = resolver.resolve(host, std::to_string(port));  // throws on failure
    // Stands if the loop has no endpoint to try; otherwise the error of the last address tried is
    // thrown.
    std::error_code last = asio::error::host_not_found;
    for (const auto& entry : endpoints) {
        asio::ip::tcp::socket socket(context);
        std::error_code ec;
        socket.open(entry.endpoint().protocol(), ec);
        if (ec) {
            last = ec;
            continue;
        }
        // Non-blocking connect, then wait for it with poll() up to the timeout.
        socket.non_blocking(true, ec);
        socket.connect(entry.endpoint(), ec);
        if (ec == asio::error::would_block || ec == asio::error::in_progress) {
            pollfd pfd{socket.native_handle(), POLLOUT, 0};
            int ms = timeoutSeconds < 0 ? -1 : static_cast<int>(std::ceil(timeoutSeconds * 1000.0));
            int r;
            do {
                r = ::poll(&pfd, 1, ms);
            } while (r < 0 && errno == EINTR);
            if (r == 0) {
                ec = asio::error::timed_out;
            } else if (r < 0) {
                ec = std::error_code(errno, std::system_category());
            } else {
                // Writable only means that the connect has ended, well or badly; SO_ERROR holds
                // its result, 0 for success.
                int err = 0;
                socklen_t len = sizeof err;
                ::getsockopt(socket.native_handle(), SOL_SOCKET, SO_ERROR, &err, &len);
                ec = err != 0 ? std::error_code(err, std::system_category()) : std::error_code();
            }
        }
        if (ec) {
            last = ec;
            continue;
        }
        // Back to blocking mode, which Write relies on to wait until all bytes are sent.
        socket.non_blocking(false, ec);
        socket.set_option(asio::ip::tcp::no_delay(true), ec);
        return std::make_shared<TcpStream>(std::make_shared<TcpStream::Impl>(std::move(socket)));
    }
    throw std::system_error(last, "connect to " + host + ":" + std::to_string(port));
}

}  // namespace engine
