#pragma once
// One connection to a game's GM console: sends messages, prints forwarded log
// lines as they arrive (from a reader thread).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {
class TcpStream;
}

class GmSession {
public:
    GmSession() = default;
    ~GmSession();

    // Connects; false (with a message on stderr) when it cannot.
    bool Connect(const std::string& host, uint16_t port, double timeoutSeconds);
    bool Send(int msgId, const std::string& content);
    // Starts printing forwarded lines on stdout.
    void StartReader();
    // Ends the reader and closes the connection.
    void Close();
    bool closedByGame() const { return closed_; }

private:
    void ReadLoop();
    std::shared_ptr<engine::TcpStream> stream_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> closed_{false};
    std::mutex writeMutex_;
};
