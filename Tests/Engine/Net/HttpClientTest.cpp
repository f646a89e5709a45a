#include <gtest/gtest.h>

#include <asio.hpp>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Engine/Core/LogCapture.h"
#include "Engine/Net/HttpClient.h"
#include "Engine/Net/Httplib.h"
#include "Engine/Net/NetIo.h"
#include "Tests/Support/RecordingHttpServer.h"

using namespace engine;

namespace {

uint16_t ClosedPort() {
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return a.local_endpoint().port();
}

}  // namespace

TEST(HttpClientTest, PostsBodyAndContentTypeInOrder) {
    engine::test::RecordingHttpServer server;
    LogCapture capture(true);
    const std::string json = R"({"account":"","devices":"设备","context":"boom"})";
    ASSERT_TRUE(HttpClient::Post(server.url(), json, "application/json"));
    ASSERT_TRUE(HttpClient::Post(server.url(), "second", "text/plain"));
    ASSERT_TRUE(HttpClient::Flush(10.0));
    EXPECT_EQ(server.bodies(), (std::vector<std::string>{json, "second"}));
    EXPECT_EQ(server.types(), (std::vector<std::string>{"application/json", "text/plain"}));
    EXPECT_EQ(capture.Count(LogType::Warning), 0);
}

TEST(HttpClientTest, PostReturnsWhileTheServerIsStillBusy) {
    engine::test::RecordingHttpServer server;
    server.SetOpen(false);
    ASSERT_TRUE(HttpClient::Post(server.url(), "slow", "text/plain"));  // would hang here if it blocked
    server.WaitEntered(1);
    EXPECT_EQ(HttpClient::pendingCount(), 1u);
    EXPECT_FALSE(HttpClient::Flush(0.01));
    server.SetOpen(true);
    ASSERT_TRUE(HttpClient::Flush(10.0));
    EXPECT_EQ(server.bodies(), std::vector<std::string>{"slow"});
    EXPECT_EQ(HttpClient::pendingCount(), 0u);
}

TEST(HttpClientTest, DownServerLosesOnlyThatReportWithOneWarningOnTheMainThread) {
    engine::test::RecordingHttpServer server;
    LogCapture capture(true);
    std::vector<std::thread::id> warningThreads;
    int id = Log::AddListener([&](const std::string&, const std::string&, LogType type) {
        if (type == LogType::Warning) warningThreads.push_back(std::this_thread::get_id());
    });
    const std::string down = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/report";
    ASSERT_TRUE(HttpClient::Post(down, "lost", "application/json"));
    ASSERT_TRUE(HttpClient::Post(server.url(), "kept", "application/json"));
    ASSERT_TRUE(HttpClient::Flush(10.0));
    Log::RemoveListener(id);
    EXPECT_EQ(server.bodies(), std::vector<std::string>{"kept"});
    EXPECT_EQ(capture.Count(LogType::Warning), 1);
    EXPECT_TRUE(capture.Contains(down));
    ASSERT_EQ(warningThreads.size(), 1u);
    EXPECT_EQ(warningThreads[0], std::this_thread::get_id());
}

TEST(HttpClientTest, WarningsOfTheSenderAreWrittenDuringPoll) {
    LogCapture capture(true);
    const std::string down = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
    ASSERT_TRUE(HttpClient::Post(down, "lost", "text/plain"));
    // Wait for the sender without delivering its warnings, then let the loop poll.
    while (HttpClient::pendingCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(capture.Count(LogType::Warning), 0);
    NetIo::Poll();
    EXPECT_EQ(capture.Count(LogType::Warning), 1);
}

TEST(HttpClientTest, FullQueueDropsTheOldestWithOneWarning) {
    engine::test::RecordingHttpServer server;
    LogCapture capture(true);
    HttpClient::SetQueueCapacity(2);
    server.SetOpen(false);
    ASSERT_TRUE(HttpClient::Post(server.url(), "1", "text/plain"));
    server.WaitEntered(1);  // "1" is being sent; the queue is empty
    for (const char* body : {"2", "3", "4", "5"})
        ASSERT_TRUE(HttpClient::Post(server.url(), body, "text/plain"));
    EXPECT_EQ(capture.Count(LogType::Warning), 1);
    server.SetOpen(true);
    ASSERT_TRUE(HttpClient::Flush(10.0));
    HttpClient::SetQueueCapacity(64);
    EXPECT_EQ(server.bodies(), (std::vector<std::string>{"1", "4", "5"}));
    EXPECT_EQ(capture.Count(LogType::Warning), 1);
}

TEST(HttpClientTest, BadUrlIsRefusedWithAWarning) {
    LogCapture capture(true);
    EXPECT_FALSE(HttpClient::Post("", "x", "text/plain"));
    EXPECT_FALSE(HttpClient::Post("ftp://host/x", "x", "text/plain"));
    EXPECT_EQ(capture.Count(LogType::Warning), 2);
    EXPECT_EQ(HttpClient::pendingCount(), 0u);
}

TEST(HttpClientTest, ParsesUrls) {
    struct Case {
        const char* url;
        bool ok;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/report/err?x=1", true, "http", "127.0.0.1", 8080, "/report/err?x=1"},
        {"http://example.org", true, "http", "example.org", 80, "/"},
        {"HTTPS://example.org/a#frag", true, "https", "example.org", 443, "/a"},
        {"http://[::1]:9000/p", true, "http", "::1", 9000, "/p"},
        {"http://host:/p", true, "http", "host", 80, "/p"},
        {"http://host?q", true, "http", "host", 80, "/?q"},
        {"http://:80/p", false, "", "", 0, ""},
        {"http://host:99999/", false, "", "", 0, ""},
        {"http://host:8x/", false, "", "", 0, ""},
        {"http://user:pw@host/", false, "", "", 0, ""},
        {"host:80/p", false, "", "", 0, ""},
        {"ws://host/", false, "", "", 0, ""},
    };
    for (const Case& c : cases) {
        HttpClient::Url u;
        ASSERT_EQ(HttpClient::ParseUrl(c.url, u), c.ok) << c.url;
        if (!c.ok) continue;
        EXPECT_EQ(u.scheme, c.scheme) << c.url;
        EXPECT_EQ(u.host, c.host) << c.url;
        EXPECT_EQ(u.port, c.port) << c.url;
        EXPECT_EQ(u.path, c.path) << c.url;
    }
}

TEST(HttpClientTest, CredentialsInAUrlNeverReachTheLog) {
    LogCapture capture(true);
    const char* urls[] = {"http://user:secret@127.0.0.1:9/report", "https://user:secret@host",
                          "http://user:se/cret@host/x"};
    for (const char* url : urls) EXPECT_FALSE(HttpClient::Post(url, "x", "text/plain")) << url;
    ASSERT_EQ(capture.Count(LogType::Warning), 3);
    for (const auto& l : capture.lines()) {
        EXPECT_EQ(l.text.find("secret"), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find("cret"), std::string::npos) << l.text;
    }
    EXPECT_NE(capture.lines()[0].text.find("\"http://127.0.0.1:9/report\""), std::string::npos)
        << capture.lines()[0].text;
    EXPECT_NE(capture.lines()[0].text.find("credentials"), std::string::npos) << capture.lines()[0].text;
    EXPECT_EQ(HttpClient::pendingCount(), 0u);
    EXPECT_EQ(HttpClient::Redacted("http://u:p@h:1/a@b"), "http://h:1/a@b");
    EXPECT_EQ(HttpClient::Redacted("http://h/a@b"), "http://h/a@b");
}
