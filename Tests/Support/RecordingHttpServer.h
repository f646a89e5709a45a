#pragma once
// A real HTTP server on an ephemeral loopback port that records what is posted
// to /report. While the gate is closed, requests wait in the handler.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Net/Httplib.h"

namespace engine::test {

class RecordingHttpServer {
public:
    RecordingHttpServer() {
        server_.Post("/report", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            ++entered_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
            bodies_.push_back(req.body);
            types_.push_back(req.get_header_value("Content-Type"));
            res.set_content("ok", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the loop runs would be lost and join() would hang.
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~RecordingHttpServer() {
        SetOpen(true);
        server_.stop();
        thread_.join();
    }
    RecordingHttpServer(const RecordingHttpServer&) = delete;
    RecordingHttpServer& operator=(const RecordingHttpServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/report"; }
    void SetOpen(bool open) {
        {
            std::lock_guard lock(mutex_);
            open_ = open;
        }
        changed_.notify_all();
    }
    void WaitEntered(int n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return entered_ >= n; });
    }
    std::vector<std::string> bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::vector<std::string> types() {
        std::lock_guard lock(mutex_);
        return types_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int entered_ = 0;
    std::vector<std::string> bodies_, types_;
};

}  // namespace engine::test
