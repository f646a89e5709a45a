/*
 * Sends HTTP POST requests in the background, one at a time and in the order they were queued.
 * Post checks the URL and hands the request to a single Sender, whose worker thread takes it from
 * the queue and sends it with httplib. Failures are kept as texts until DeliverWarnings or Flush
 * logs them on the calling thread, so the worker itself never logs. The URL helpers also keep user
 * names and passwords out of the log.
 */
#include "Engine/Net/HttpClient.h"

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Net/Httplib.h"

namespace engine {

namespace {

struct Request {
    HttpClient::Url url;
    std::string text;  // the URL as given, for messages
    std::string body;
    std::string contentType;
};

// Owns the queue and its worker thread. mutex_ guards the state shared with the worker; wake_
// tells the worker of new requests or the stop, and idle_ tells waiters that the queue has
// drained.
class Sender {
public:
    ~Sender() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        // Notified and joined with the mutex released, since Run must take it again to see stop_.
        // A request being sent is finished first; those still queued are dropped.
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // Returns a warning to log when the queue overflowed.
    std::string Enqueue(Request request) {
        std::string warning;
        {
            std::lock_guard lock(mutex_);
            // The thread starts with the first request; it blocks on the mutex until this call
            // releases it.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
            // A capacity of 0 means no limit. The request being sent has already left queue_, so
            // it neither counts nor can be dropped: at capacity 64, one sending and 64 waiting
            // still fit.
            if (capacity_ > 0 && queue_.size() >= capacity_) {
                queue_.pop_front();
                // One warning per congested spell; Run re-arms it once the queue is empty.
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
        // busy_ is needed because Run removes a request before sending it, so an empty queue alone
        // does not mean the work is done.
        auto empty = [this] { return queue_.empty() && !busy_; };
        if (timeoutSeconds < 0) {
            idle_.wait(lock, empty);
            return true;
        }
        // Gives the condition's value at the timeout, so 0 seconds simply asks whether all is
        // sent.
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
        // Lowering the capacity drops the oldest waiting requests at once, without a warning.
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
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            // Tested before the queue is touched, so stopping does not wait for the backlog.
            if (stop_) return;
            Request request = std::move(queue_.front());
            queue_.pop_front();
            // Set under the same lock as the pop, so pending() and WaitEmpty never miss the
            // request in between.
            busy_ = true;
            // Copied while locked; a later SetTimeouts takes effect from the next request.
            const double connect = connectTimeout_, readWrite = readWriteTimeout_;
            // The lock is released while sending, so Enqueue and the other calls do not wait for
            // the network.
            lock.unlock();
            std::string failure = Send(request, connect, readWrite);
            lock.lock();
            busy_ = false;
            // Stored before idle_ is notified, so a Flush woken by it finds this failure too.
            if (!failure.empty()) warnings_.push_back(std::move(failure));
            if (queue_.empty()) {
                overflowWarned_ = false;
                idle_.notify_all();
            }
        }
    }

    static std::chrono::microseconds Micros(double seconds) {
        return std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6));
    }

    // Sends one request; returns a failure text or "".
    static std::string Send(const Request& r, double connectTimeout, double readWriteTimeout) {
        httplib::Client client(r.url.scheme + "://" + r.url.host + ":" + std::to_string(r.url.port));
        client.set_connection_timeout(Micros(connectTimeout));
        client.set_read_timeout(Micros(readWriteTimeout));
        client.set_write_timeout(Micros(readWriteTimeout));
        client.set_keep_alive(false);
        httplib::Result result = client.Post(r.url.path, r.body, r.contentType);
        // No response came at all, for instance on a refused connection or a timeout; an HTTP
        // error status is handled below.
        if (!result) {
            return "HttpClient: POST " + r.text + " failed: " + httplib::to_string(result.error());
        }
        if (result->status >= 400) {
            return "HttpClient: POST " + r.text + " answered " + std::to_string(result->status);
        }
        return {};
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Request> queue_;
    std::vector<std::string> warnings_;
    std::thread thread_;
    size_t capacity_ = 64;
    double connectTimeout_ = 5.0;
    double readWriteTimeout_ = 10.0;
    bool busy_ = false;
    bool stop_ = false;
    bool overflowWarned_ = false;
};

// Created on first use; its destructor runs at program exit and joins the worker, so exit can wait
// for a request in progress.
Sender& TheSender() {
    static Sender sender;
    return sender;
}

}  // namespace

// Splits an absolute http or https URL and writes `out` only on success. For example, the part
// "host:8080/a?b#c" after the scheme gives host "host", port 8080 and path "/a?b".
bool HttpClient::ParseUrl(const std::string& url, Url& out) {
    Url u;
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return false;
    u.scheme = url.substr(0, schemeEnd);
    // The cast matters: tolower is undefined for negative char values.
    for (char& c : u.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (u.scheme != "http" && u.scheme != "https") return false;
    size_t hostStart = schemeEnd + 3;
    // A query or fragment may follow the host directly, without a slash.
    size_t pathStart = url.find_first_of("/?#", hostStart);
    std::string authority =
        url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
    if (authority.find('@') != std::string::npos) return false;  // credentials in URLs are not supported
    std::string portText;
    if (!authority.empty() && authority.front() == '[') {  // [IPv6]:port
        size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        u.host = authority.substr(1, close - 1);
        std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            portText = rest.substr(1);
        }
    } else {
        size_t colon = authority.rfind(':');
        u.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (u.host.empty()) return false;
    // A colon with nothing after it also gets the scheme's default port.
    if (!portText.empty()) {
        // At most five digits keeps stoi from overflowing, and the digit test rules out signs and
        // spaces; 99999 gets through here and fails the range check below.
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
            return false;
        u.port = std::stoi(portText);
        if (u.port <= 0 || u.port > 65535) return false;
    } else {
        u.port = u.scheme == "https" ? 443 : 80;
    }
    u.path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    // "?q=1" becomes "/?q=1", as a request target must begin with a slash.
    if (u.path.front() != '/') u.path.insert(0, "/");
    // Fragments are meant for the client and are not sent to the server.
    if (size_t hash = u.path.find('#'); hash != std::string::npos) u.path.resize(hash);
    out = std::move(u);
    return true;
}

namespace {

// The authority's range in `url` ("user:pass@host:port"), npos when there is no "://".
std::pair<size_t, size_t> Authority(const std::string& url) {
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return {std::string::npos, 0};
    size_t start = schemeEnd + 3;
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string::npos) end = url.size();
    return {start, end - start};
}

}  // namespace

bool HttpClient::HasCredentials(const std::string& url) {
    auto [start, length] = Authority(url);
    // The npos test must come first, since substr throws when its start lies beyond the string.
    return start != std::string::npos && url.substr(start, length).find('@') != std::string::npos;
}

std::string HttpClient::Redacted(const std::string& url) {
    auto [start, length] = Authority(url);
    if (start == std::string::npos) return url;
    // The last '@' counts, so a password containing one is removed whole: "u:p@q@host" becomes
    // "host". `at` is relative to `start`.
    size_t at = url.substr(start, length).rfind('@');
    if (at == std::string::npos) return url;
    return url.substr(0, start) + url.substr(start + at + 1);
}

bool HttpClient::Post(std::string url, std::string body, std::string contentType) {
    Request request;
    // Checked ahead of ParseUrl, which would refuse the '@' too, so that the warning can name the
    // reason.
    if (HasCredentials(url)) {
        Log::Warning("HttpClient: cannot post to \"" + Redacted(url) +
                     "\": URLs with credentials (user:password@) are refused");
        return false;
    }
    if (!ParseUrl(url, request.url)) {
        // What does not parse may still carry a password (one holding a '/'): leave
        // out everything up to the last '@'.
        std::string shown = url;
        if (size_t scheme = url.find("://"), at = url.rfind('@');
            scheme != std::string::npos && at != std::string::npos && at > scheme)
            shown = url.substr(0, scheme + 3) + "…@" + url.substr(at + 1);
        Log::Warning("HttpClient: cannot post to \"" + shown + "\": not an http(s) URL");
        return false;
    }
    // Moved only now, after ParseUrl has read it. The text is free of credentials and can appear
    // in failure messages.
    request.text = std::move(url);
    request.body = std::move(body);
    request.contentType = std::move(contentType);
    std::string warning = TheSender().Enqueue(std::move(request));
    if (!warning.empty()) Log::Warning(warning);
    // True means queued, not delivered; later failures surface through DeliverWarnings.
    return true;
}

// Waits until nothing is queued or being sent; a negative timeout waits without limit. Warnings
// are delivered even after a timeout, and true does not mean that the requests succeeded.
bool HttpClient::Flush(double timeoutSeconds) {
    bool empty = TheSender().WaitEmpty(timeoutSeconds);
    DeliverWarnings();
    return empty;
}

size_t HttpClient::pendingCount() { return TheSender().pending(); }

void HttpClient::SetQueueCapacity(size_t capacity) { TheSender().SetCapacity(capacity); }

void HttpClient::SetTimeouts(double connectSeconds, double readWriteSeconds) {
    TheSender().SetTimeouts(connectSeconds, readWriteSeconds);
}

size_t HttpClient::DeliverWarnings() {
    // Taken out in one go, so the sender's mutex is not held while logging.
    std::vector<std::string> warnings = TheSender().TakeWarnings();
    for (const std::string& w : warnings) Log::Warning(w);
    return warnings.size();
}

}  // namespace engine
