#pragma once
// One connection to a game's GM console: sends messages, prints forwarded log
// lines as they arrive (from a reader thread) and keeps them for scripts that
// wait for a line.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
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

    // Connects and, when `token` is not empty, presents it as the first message;
    // false (with a message on stderr) when it cannot.
    bool Connect(const std::string& host, uint16_t port, double timeoutSeconds,
                 const std::string& token = {});
    bool Send(int msgId, const std::string& content);
    // Starts printing forwarded lines on stdout.
    void StartReader();
    // Ends the reader and closes the connection.
    void Close();
    bool closedByGame() const { return closed_; }

    enum class WaitResult { Matched, TimedOut, Closed };
    // Takes forwarded lines (the log message, without its stack trace) in the
    // order they came, skipping those that do not match, until one matches or
    // `seconds` pass.
    WaitResult WaitForLine(const std::function<bool(const std::string&)>& match, double seconds);

private:
    void ReadLoop();
    void Keep(std::string message);
    void MarkClosed();
    std::shared_ptr<engine::TcpStream> stream_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> closed_{false};
    std::mutex writeMutex_;
    std::mutex linesMutex_;
    std::condition_variable linesChanged_;
    std::deque<std::string> lines_;
};
