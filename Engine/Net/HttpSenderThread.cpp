// The desktop build's HTTP sender: one background thread sends the queue in
// order with cpp-httplib.
#ifndef __EMSCRIPTEN__
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Engine/Net/HttpSender.h"
#include "Engine/Net/Httplib.h"

namespace engine {

namespace {

// Callers and the sending thread share the queue, the flags, the limits and the warnings, all
// guarded by mutex_. wake_ tells the thread of new work or a stop; idle_ tells waiters that the
// queue has drained. The lock is released during a send, so callers don't wait for the network.
class ThreadSender {
public:
    // Requests still queued are discarded, because Run tests stop_ before it takes another. A send
    // in progress is finished first, so the join can last as long as that request does.
    ~ThreadSender() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // Returns a warning to log when the queue overflowed.
    std::string Enqueue(http_sender::Request request) {
        std::string warning;
        {
            std::lock_guard lock(mutex_);
            // The thread starts with the first request, so a program that never posts has none. It
            // blocks on mutex_ until this scope ends, and then finds the request in the queue.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
            // A capacity of 0 means no limit. With capacity 2 and A, B waiting, adding C leaves B,
            // C. The request being sent has already left the queue and doesn't count.
            if (capacity_ > 0 && queue_.size() >= capacity_) {
                queue_.pop_front();
                if (!overflowWarned_) {
                    overflowWarned_ = true;
                    warning = "HttpClient: send queue full (" + std::to_string(capacity_) +
                              "), dropping the oldest request";
                }
            }
            queue_.push_back(std::move(request));
        }
        wake_.notify_all();
        return warning;
    }

    bool WaitEmpty(double timeoutSeconds) {
        std::unique_lock lock(mutex_);
        // An empty queue isn't enough: the last request is taken out before it is sent, and busy_
        // covers that time.
        auto empty = [this] { return queue_.empty() && !busy_; };
        if (timeoutSeconds < 0) {
            idle_.wait(lock, empty);
            return true;
        }
        return idle_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), empty);
    }

    size_t pending() {
        std::lock_guard lock(mutex_);
        return queue_.size() + (busy_ ? 1 : 0);
    }

    std::vector<std::string> TakeWarnings() {
        std::lock_guard lock(mutex_);
        return std::exchange(warnings_, {});
    }

    void SetCapacity(size_t capacity) {
        std::lock_guard lock(mutex_);
        capacity_ = capacity;
        while (capacity_ > 0 && queue_.size() > capacity_) queue_.pop_front();
    }

    void SetTimeouts(double connect, double readWrite) {
        std::lock_guard lock(mutex_);
        connectTimeout_ = connect;
        readWriteTimeout_ = readWrite;
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            // The condition is tested before sleeping, so a request queued while the thread was
            // busy sending is picked up without a new notification.
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            http_sender::Request request = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            // Copied while the lock is held, since SetTimeouts may run during the send; new values
            // apply from the next request.
            const double connect = connectTimeout_, readWrite = readWriteTimeout_;
            lock.unlock();
            std::string failure = Send(request, connect, readWrite);
            lock.lock();
            // Lowered in the same locked section that stores the failure, so a waiter that sees
            // the sender idle also finds the warning.
            busy_ = false;
            if (!failure.empty()) warnings_.push_back(std::move(failure));
            if (queue_.empty()) {
                // Once drained, the next overflow earns a new warning; until then further drops
                // are silent.
                overflowWarned_ = false;
                idle_.notify_all();
            }
        }
    }

    // Whole microseconds keep fractions of a second: 2.5 becomes 2500000.
    static std::chrono::microseconds Micros(double seconds) {
        return std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6));
    }

    // Sends one request; returns a failure text or "".
    static std::string Send(const http_sender::Request& r, double connectTimeout, double readWriteTimeout) {
        httplib::Client client(r.url.scheme + "://" + r.url.host + ":" + std::to_string(r.url.port));
        client.set_connection_timeout(Micros(connectTimeout));
        client.set_read_timeout(Micros(readWriteTimeout));
        client.set_write_timeout(Micros(readWriteTimeout));
        // Each request has its own client, so there is no later request to reuse the connection.
        client.set_keep_alive(false);
        httplib::Result result = client.Post(r.url.path, r.body, r.contentType);
        // An empty result means no response came, so there is an error but no status to report.
        if (!result) {
            return "HttpClient: POST " + r.text + " failed: " + httplib::to_string(result.error());
        }
        // Any status below 400 counts as sent and gives no warning, a 302 included.
        if (result->status >= 400) {
            return "HttpClient: POST " + r.text + " answered " + std::to_string(result->status);
        }
        return {};
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<http_sender::Request> queue_;
    std::vector<std::string> warnings_;
    std::thread thread_;
    size_t capacity_ = 64;
    double connectTimeout_ = 5.0;
    double readWriteTimeout_ = 10.0;
    bool busy_ = false;
    bool stop_ = false;
    bool overflowWarned_ = false;
};

// Built on first use; its destructor stops and joins the thread at program exit.
ThreadSender& TheThreadSender() {
    static ThreadSender sender;
    return sender;
}

}  // namespace

namespace http_sender {

std::string Enqueue(Request request) { return TheThreadSender().Enqueue(std::move(request)); }
bool WaitEmpty(double timeoutSeconds) { return TheThreadSender().WaitEmpty(timeoutSeconds); }
size_t Pending() { return TheThreadSender().pending(); }
std::vector<std::string> TakeWarnings() { return TheThreadSender().TakeWarnings(); }
void SetCapacity(size_t capacity) { TheThreadSender().SetCapacity(capacity); }
void SetTimeouts(double connectSeconds, double readWriteSeconds) {
    TheThreadSender().SetTimeouts(connectSeconds, readWriteSeconds);
}

}  // namespace http_sender

}  // namespace engine
#endif
