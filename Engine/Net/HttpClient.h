#pragma once
// Fire-and-forget HTTP POSTs. Post() queues the request and returns at once; one
// background thread sends the queue in order. The queue is bounded: when full the
// oldest request is dropped (one warning line per overflow, until the queue has
// drained). A failed request (server down, bad status) is dropped with one warning
// line; there is no retry. Warnings from the sender thread are written to the log
// on the main thread, inside NetIo::Poll() or Flush(). URLs: "http://host[:port][/path]"
// and "https://...". In the browser build the browser's fetch sends the queue
// instead of a thread (the server must allow the page's origin), and Flush cannot
// wait: it writes the warnings and tells whether the queue is empty.
#include <cstddef>
#include <string>

namespace engine {

// Fire-and-forget HTTP posts sent in order by one background thread.
class HttpClient {
public:
    // False (and one warning line, never showing credentials) when the URL cannot
    // be parsed or holds credentials; nothing is queued.
    static bool Post(std::string url, std::string body, std::string contentType);

    // Waits until every queued request has been sent (or failed), at most
    // timeoutSeconds; then writes pending warnings to the log. True when empty.
    static bool Flush(double timeoutSeconds);

    // Requests queued or being sent.
    static size_t pendingCount();

    static void SetQueueCapacity(size_t capacity);                            // default 64
    static void SetTimeouts(double connectSeconds, double readWriteSeconds);  // default 5, 10

    // Writes warnings the sender thread has collected (main thread; NetIo::Poll calls it).
    static size_t DeliverWarnings();

    struct Url {
        std::string scheme;  // "http" or "https"
        std::string host;
        int port = 0;
        std::string path;  // begins with '/'
    };
    // False when `url` is not an absolute http(s) URL with a host (or holds credentials).
    static bool ParseUrl(const std::string& url, Url& out);
    // Whether the URL's authority holds "user[:password]@". Such URLs are refused:
    // the credentials would travel in the clear and show in every message.
    static bool HasCredentials(const std::string& url);
    // The URL without its "user[:password]@" part, for messages.
    static std::string Redacted(const std::string& url);
};

}  // namespace engine
