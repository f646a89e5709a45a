// The HTTP client's browser sender end to end: posts a few reports through the
// browser's fetch, lets the event loop run until they have ended, then prints
// what was logged before and during the frame loop's poll. http-fetch.test.js
// runs it against a server of its own and checks the outcome.
//   web_http_fetch_probe BASE_URL CLOSED_URL
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Net/HttpClient.h"
#include "Engine/Net/NetIo.h"

namespace {

std::vector<std::string> probeWarnings;
double probeStart = 0;

void ProbeTick(void*) {
    if (engine::HttpClient::pendingCount() > 0 && emscripten_get_now() - probeStart < 10000.0) {
        emscripten_async_call(ProbeTick, nullptr, 5);
        return;
    }
    std::printf("pending-at-end %zu\n", engine::HttpClient::pendingCount());
    std::printf("warnings-before-poll %zu\n", probeWarnings.size());
    engine::NetIo::Poll();
    for (const std::string& w : probeWarnings) std::printf("warning %s\n", w.c_str());
    std::fflush(stdout);
    emscripten_force_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: web_http_fetch_probe BASE_URL CLOSED_URL\n");
        return 2;
    }
    const std::string base = argv[1], closed = argv[2];
    engine::Log::SetConsoleOutput(false);
    engine::Log::AddListener([](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Warning) probeWarnings.push_back(text);
    });
    const bool posted =
        engine::HttpClient::Post(base + "/report", R"({"context":"设备 boom"})", "application/json") &&
        engine::HttpClient::Post(base + "/status/500", "refused", "text/plain") &&
        engine::HttpClient::Post(closed + "/lost", "lost", "text/plain") &&
        engine::HttpClient::Post("http://bad host/x", "refused by the page", "text/plain") &&
        engine::HttpClient::Post(base + "/report", "after", "text/plain");
    std::printf("posted %s\n", posted ? "yes" : "no");
    std::printf("pending-after-post %zu\n", engine::HttpClient::pendingCount());
    // The page's thread cannot wait for its own network events: Flush answers at once.
    const double before = emscripten_get_now();
    const bool flushed = engine::HttpClient::Flush(5.0);
    std::printf("flush %s within-a-second %s\n", flushed ? "empty" : "busy",
                emscripten_get_now() - before < 1000.0 ? "yes" : "no");
    probeStart = emscripten_get_now();
    emscripten_async_call(ProbeTick, nullptr, 5);
    emscripten_exit_with_live_runtime();
}
