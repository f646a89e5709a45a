/*
 * Turns a caller's URL and body into a request for the sender queue, and brings the sender's
 * failure texts to the log. A post passes two gates in turn, the credentials check and the URL
 * parser, and only a URL that passes both is queued. Both gates cut the authority out in the same
 * way, from after "://" to the first '/', '?' or '#'. No state is kept here: the queue, its limits
 * and the collected warnings belong to the http_sender functions.
 */
#include "Engine/Net/HttpClient.h"

#include <cctype>
#include <utility>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Net/HttpSender.h"

namespace engine {

// Builds the result in a local and moves it to `out` only at the end, so a failed parse leaves the
// caller's value untouched.
bool HttpClient::ParseUrl(const std::string& url, Url& out) {
    Url u;
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return false;
    u.scheme = url.substr(0, schemeEnd);
    for (char& c : u.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (u.scheme != "http" && u.scheme != "https") return false;
    size_t hostStart = schemeEnd + 3;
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
    if (!portText.empty()) {
        // Five digits at most keep std::stoi within int and free of exceptions; 70000 gets through
        // here and fails the range check below.
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
            return false;
        u.port = std::stoi(portText);
        if (u.port <= 0 || u.port > 65535) return false;
    } else {
        u.port = u.scheme == "https" ? 443 : 80;
    }
    u.path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    // The slash goes in before the fragment is cut, so the path never ends up empty: "#top"
    // becomes "/#top", then "/". A query stays: "?x=1" becomes "/?x=1".
    if (u.path.front() != '/') u.path.insert(0, "/");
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
    return start != std::string::npos && url.substr(start, length).find('@') != std::string::npos;
}

std::string HttpClient::Redacted(const std::string& url) {
    auto [start, length] = Authority(url);
    if (start == std::string::npos) return url;
    size_t at = url.substr(start, length).rfind('@');
    if (at == std::string::npos) return url;
    return url.substr(0, start) + url.substr(start + at + 1);
}

bool HttpClient::Post(std::string url, std::string body, std::string contentType) {
    http_sender::Request request;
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
    request.text = std::move(url);
    request.body = std::move(body);
    request.contentType = std::move(contentType);
    // The warning concerns an older request that was dropped; this one is queued all the same,
    // hence true.
    std::string warning = http_sender::Enqueue(std::move(request));
    if (!warning.empty()) Log::Warning(warning);
    return true;
}

bool HttpClient::Flush(double timeoutSeconds) {
    // Waiting comes first, so that failures of the requests just finished are among the warnings
    // written next.
    bool empty = http_sender::WaitEmpty(timeoutSeconds);
    DeliverWarnings();
    return empty;
}

size_t HttpClient::pendingCount() { return http_sender::Pending(); }

void HttpClient::SetQueueCapacity(size_t capacity) { http_sender::SetCapacity(capacity); }

void HttpClient::SetTimeouts(double connectSeconds, double readWriteSeconds) {
    http_sender::SetTimeouts(connectSeconds, readWriteSeconds);
}

size_t HttpClient::DeliverWarnings() {
    std::vector<std::string> warnings = http_sender::TakeWarnings();
    for (const std::string& w : warnings) Log::Warning(w);
    return warnings.size();
}

}  // namespace engine
