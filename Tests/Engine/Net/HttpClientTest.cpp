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
