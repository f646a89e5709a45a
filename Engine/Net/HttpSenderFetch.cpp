// The browser build's HTTP sender: the browser's fetch (emscripten's fetch API)
// sends the queue in order, one request at a time. There is no thread: a
// request's end is reported between frames, on the main thread, and its failure
// text is logged by the next NetIo::Poll() or HttpClient::Flush().
#ifdef __EMSCRIPTEN__
#include <emscripten/em_js.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "Engine/Net/HttpSender.h"
#include "Engine/Net/NetIo.h"

// Whether the browser's URL parser takes `url`: the request's open throws on one
// it rejects (a host with a space, say), which would end the program.
EM_JS(int, tank_fetch_url_accepted, (const char* url), {
    try {
        new URL(UTF8ToString(url));
        return 1;
    } catch (e) {
        return 0;
    }
});

namespace engine {

namespace {

class FetchSender {
public:
    std::string Enqueue(http_sender::Request request) {
        // The frame loop's poll writes the failures to the log.
        NetIo::Context();
        std::string warning;
        if (capacity_ > 0 && queue_.size() >= capacity_) {
            queue_.pop_front();
            if (!overflowWarned_) {
                overflowWarned_ = true;
                warning = "HttpClient: send queue full (" + std::to_string(capacity_) +
                          "), dropping the oldest request";
            }
        }
        queue_.push_back(std::move(request));
        StartNext();
        return warning;
    }

    size_t pending() const { return queue_.size() + (busy_ ? 1 : 0); }

    std::vector<std::string> TakeWarnings() { return std::exchange(warnings_, {}); }

    void SetCapacity(size_t capacity) {
        capacity_ = capacity;
        while (capacity_ > 0 && queue_.size() > capacity_) queue_.pop_front();
    }

    void SetTimeouts(double connect, double readWrite) {
        connectTimeout_ = connect;
        readWriteTimeout_ = readWrite;
    }

private:
    void StartNext() {
        while (!busy_ && !queue_.empty() && !tank_fetch_url_accepted(queue_.front().text.c_str())) {
            warnings_.push_back("HttpClient: POST " + queue_.front().text +
                                " failed: not a URL the browser accepts");
            queue_.pop_front();
        }
        if (busy_ || queue_.empty()) return;
        current_ = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "POST");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        headers_[0] = "Content-Type";
        headers_[1] = current_.contentType.c_str();
        headers_[2] = nullptr;
        attr.requestHeaders = headers_;
        // The body stays in current_ until the request has ended.
        attr.requestData = current_.body.data();
        attr.requestDataSize = current_.body.size();
        // The browser has one limit for the whole request.
        const double seconds = connectTimeout_ + readWriteTimeout_;
        attr.timeoutMSecs = seconds > 0 ? static_cast<unsigned long>(seconds * 1000.0) : 0;
        attr.userData = this;
        attr.onsuccess = &FetchSender::Ended;
        attr.onerror = &FetchSender::Ended;
        emscripten_fetch(&attr, current_.text.c_str());
    }

    static void Ended(emscripten_fetch_t* fetch) {
        auto* self = static_cast<FetchSender*>(fetch->userData);
        const unsigned status = fetch->status;
        emscripten_fetch_close(fetch);
        self->Finish(status);
    }

    void Finish(unsigned status) {
        if (status == 0) {
            // The browser tells no more than this: a refused connection, a timeout
            // and a server that does not allow the page's origin look the same.
            warnings_.push_back("HttpClient: POST " + current_.text +
                                " failed: no answer (unreachable, timed out or not allowed from this page)");
        } else if (status >= 400) {
            warnings_.push_back("HttpClient: POST " + current_.text + " answered " + std::to_string(status));
        }
        busy_ = false;
        current_ = {};
        if (queue_.empty()) overflowWarned_ = false;
        StartNext();
    }

    std::deque<http_sender::Request> queue_;
    http_sender::Request current_;
    const char* headers_[3] = {nullptr, nullptr, nullptr};
    std::vector<std::string> warnings_;
    size_t capacity_ = 64;
    double connectTimeout_ = 5.0;
    double readWriteTimeout_ = 10.0;
    bool busy_ = false;
    bool overflowWarned_ = false;
};

// Never destroyed: a request may end after the program's static objects are gone.
FetchSender& TheFetchSender() {
    static FetchSender* sender = new FetchSender();
    return *sender;
}

}  // namespace

namespace http_sender {

std::string Enqueue(Request request) { return TheFetchSender().Enqueue(std::move(request)); }
// The browser's main thread cannot wait for its own network events.
bool WaitEmpty(double) { return TheFetchSender().pending() == 0; }
size_t Pending() { return TheFetchSender().pending(); }
std::vector<std::string> TakeWarnings() { return TheFetchSender().TakeWarnings(); }
void SetCapacity(size_t capacity) { TheFetchSender().SetCapacity(capacity); }
void SetTimeouts(double connectSeconds, double readWriteSeconds) {
    TheFetchSender().SetTimeouts(connectSeconds, readWriteSeconds);
}

}  // namespace http_sender

}  // namespace engine
#endif
