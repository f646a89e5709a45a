#pragma once
// A connected TCP byte stream. Asynchronous reads complete inside NetIo::Poll();
// writes and ReadSome are blocking, for the thread that calls them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/AsyncOperation.h"

namespace engine {

// A connected TCP byte stream whose reads complete on the main thread.
class TcpStream {
public:
    struct Impl;
    explicit TcpStream(std::shared_ptr<Impl> impl);
    ~TcpStream();  // closes the connection
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    // Reads up to maxBytes. Completes with the bytes read, with an empty vector when
    // the peer closed the connection, or fails with the error text. One read at a
    // time: a second read while one is pending fails.
    AsyncOperation<std::vector<uint8_t>> ReadAsync(size_t maxBytes);

    // Writes all bytes, blocking until done. False (and the stream disconnected) on
    // error, e.g. when the peer has gone; never raises SIGPIPE.
    bool Write(const void* data, size_t size);
    bool Write(const std::vector<uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }

    // Writes what the connection takes at once, never waiting: the number of bytes
    // written (0 when the peer's side is full), or -1 (and the stream
    // disconnected) on error. Never raises SIGPIPE.
    long TrySend(const void* data, size_t size);

    enum class ReadStatus { Data, Closed, Timeout, Error };
    struct ReadResult {
        ReadStatus status = ReadStatus::Error;
        size_t bytes = 0;
        std::string error;
    };
    // Blocking read for plain programs: waits up to timeoutSeconds (negative waits
    // for ever) for data, then reads what is there, at most maxBytes.
    ReadResult ReadSome(void* buffer, size_t maxBytes, double timeoutSeconds);

    void Close();
    bool IsConnected() const;
    const std::string& remoteAddress() const;
    uint16_t remotePort() const;

private:
    std::shared_ptr<Impl> impl_;
};

// Opens TCP connections.
class TcpClient {
public:
    // Resolves host and connects, blocking up to timeoutSeconds. Throws
    // std::system_error when resolving or connecting fails or times out.
    static std::shared_ptr<TcpStream> Connect(const std::string& host, uint16_t port, double timeoutSeconds);
};

}  // namespace engine
