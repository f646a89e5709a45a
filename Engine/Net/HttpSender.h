#pragma once
// The queue behind HttpClient::Post: one per program, sending in order. The
// desktop build sends from a background thread (HttpSenderThread.cpp); the
// browser build sends through the browser's fetch (HttpSenderFetch.cpp), whose
// completions arrive on the main thread between frames.
#include <cstddef>
#include <string>
#include <vector>

#include "Engine/Net/HttpClient.h"

namespace engine::http_sender {

struct Request {
    HttpClient::Url url;
    std::string text;  // the URL as given, for messages
    std::string body;
    std::string contentType;
};

// Queues the request; returns a warning to log when the queue overflowed.
std::string Enqueue(Request request);
// Waits until nothing is queued or being sent, at most timeoutSeconds (negative:
// for ever). True when empty. The browser build cannot wait: it answers at once.
bool WaitEmpty(double timeoutSeconds);
size_t Pending();
// The failure texts collected since the last call.
std::vector<std::string> TakeWarnings();
void SetCapacity(size_t capacity);
void SetTimeouts(double connectSeconds, double readWriteSeconds);

}  // namespace engine::http_sender
