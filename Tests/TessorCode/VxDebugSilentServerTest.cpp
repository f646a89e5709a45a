#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "Engine/Core/PlayerLoop.h"
#include "Engine/Net/HttpClient.h"
#include "Engine/Net/NetIo.h"
#include "TessorCode/Debug/VxDebug.h"
#include "Tests/Support/EngineTest.h"

using namespace Tessor;

namespace {

// A loopback server that accepts every connection and never reads or answers.
// Release() closes what it holds; later connections are closed at once.
class SilentServer {
public:
    SilentServer() {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listenFd_, 64);
        socklen_t len = sizeof addr;
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                int fd = ::accept(listenFd_, nullptr, nullptr);
                if (fd < 0) return;  // shut down
                std::lock_guard lock(mutex_);
                ++accepted_;
                if (released_)
                    ::close(fd);
                else
                    held_.push_back(fd);
            }
        });
    }
    ~SilentServer() {
        Release();
        ::shutdown(listenFd_, SHUT_RDWR);
        thread_.join();
        ::close(listenFd_);
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        for (int fd : held_) ::close(fd);
        held_.clear();
    }
    int accepted() {
        std::lock_guard lock(mutex_);
        return accepted_;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/report"; }

private:
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<int> held_;
    int accepted_ = 0;
    bool released_ = false;
};

class VxDebugSilentServerTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        VxDebug::errorRepetion.clear();
        engine::PlayerLoop::NotifySceneLoaded();
    }
    void TearDown() override {
        engine::HttpClient::SetQueueCapacity(64);
        engine::HttpClient::SetTimeouts(5, 10);
        VxDebug::mIsSendServer = false;
        VxDebug::url.clear();
        EngineTest::TearDown();
    }
};

}  // namespace

// Error reports to a server that takes the connection and never answers: the
// frames that log errors run on (timeouts far longer than the whole test, so a
// frame waiting for the server would hang here), and the queue never holds more
// than its capacity.
TEST_F(VxDebugSilentServerTest, SilentServerNeverHoldsUpAFrameAndTheQueueStaysBounded) {
    SilentServer server;
    constexpr size_t kCapacity = 8;
    engine::HttpClient::SetQueueCapacity(kCapacity);
    engine::HttpClient::SetTimeouts(120, 120);
    VxDebug::url = server.url();
    VxDebug::mIsSendServer = true;

    size_t mostPending = 0;
    auto frames = std::async(std::launch::async, [&] {
        for (int frame = 0; frame < 300; ++frame) {
            // A distinct length each frame, so the repetition filter lets every report through.
            engine::Log::Error("race error " + std::string(static_cast<size_t>(frame), '!'));
            engine::NetIo::Poll();
            mostPending = std::max(mostPending, engine::HttpClient::pendingCount());
        }
    });
    ASSERT_EQ(frames.wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "a frame waited for the silent server";
    frames.get();
    EXPECT_LE(mostPending, kCapacity + 1);  // the queue plus the one being sent
    EXPECT_EQ(VxDebug::errorRepetion.size(), 300u);
    EXPECT_GE(server.accepted(), 1);
    EXPECT_FALSE(engine::HttpClient::Flush(0.05));  // the first report is still waiting for its answer

    // Once the server lets go, the held report fails and the queue drains.
    server.Release();
    EXPECT_TRUE(engine::HttpClient::Flush(30.0));
    EXPECT_EQ(engine::HttpClient::pendingCount(), 0u);
}
