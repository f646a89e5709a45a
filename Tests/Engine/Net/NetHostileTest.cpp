// Hostile completions of the network's accepts and reads over real loopback
// sockets. Three operations finish in one poll; the middle one's first
// completion acts. Its second completion and the other operations' completions
// still run exactly once, nothing is used after it was freed, and the listener
// goes on serving.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/LogCapture.h"
#include "Engine/Net/NetIo.h"
#include "Engine/Net/TcpListener.h"
#include "Engine/Net/TcpStream.h"
#include "Tests/Engine/Net/NetTestUtil.h"
#include "Tests/Support/HostileCallbacks.h"

namespace engine::test {
namespace {

std::string TextOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Polls until `done` holds (bounded), as the frame loop does once per frame.
bool PollUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i) {
        NetIo::Poll();
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

class NetHostileTest : public ::testing::TestWithParam<Hostile> {
protected:
    void SetUp() override {
        NetIo::Poll();  // nothing left over from an earlier test
        log = std::make_unique<LogCapture>();
        listener = std::make_unique<TcpListener>("127.0.0.1", 0);
        listener->Start();
        port = listener->localPort();
    }
    void TearDown() override {
        listener.reset();
        // A stopped chain leaves reads pending whose completions capture this
        // fixture: let them finish now, without reading again, so that none runs
        // in a later test.
        chain = kChainEnd;
        for (int i = 0; i < 100 && NetIo::Poll() > 0; ++i) {
        }
    }

    // Reads on a closed stream, each failure reading again and polling from
    // inside its completion: a chain of nested polls (bounded here so that a
    // dispatcher without a limit fails instead of overflowing).
    void ChainOnClosed(const std::shared_ptr<TcpStream>& s) {
        if (++chain >= kChainEnd) return;
        s->ReadAsync(8).OnCompleted([this, s] {
            ChainOnClosed(s);
            NetIo::Poll();
        });
    }

    std::unique_ptr<LogCapture> log;
    std::unique_ptr<TcpListener> listener;
    uint16_t port = 0;
    static constexpr int kChainEnd = 200;
    int chain = 0;
};

void ExpectThrowLogged(Hostile h, const LogCapture& log, const char* owner) {
    if (!Throws(h)) return;
    EXPECT_EQ(log.Count(LogType::Exception), 1);
    EXPECT_TRUE(log.Contains(owner, LogType::Exception));
    EXPECT_TRUE(
        log.Contains(h == Hostile::ThrowStd ? "hostile callback" : "a thrown value that is not an exception",
                     LogType::Exception));
}

void ExpectChainStopped(Hostile h, const LogCapture& log, int chain) {
    if (h != Hostile::Recurse) {
        EXPECT_EQ(log.Count(LogType::Error), 0);
        return;
    }
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(log.Contains("re-entered it more than 32 deep", LogType::Error));
    EXPECT_LT(chain, 40);
}

using AcceptHostileTest = NetHostileTest;
using ReadHostileTest = NetHostileTest;

}  // namespace

TEST_P(AcceptHostileTest, AcceptsOfOnePoll) {
    const Hostile h = GetParam();
    auto a = listener->AcceptAsync(), hl = listener->AcceptAsync(), n = listener->AcceptAsync();
    std::vector<std::string> seen;
    bool againAccepted = false;
    int hostileRan = 0;
    a.OnCompleted([&] { seen.push_back(a.failed() ? "a failed" : "a"); });
    hl.OnCompleted([&] {
        std::shared_ptr<TcpStream> mine = *hl.result();
        switch (h) {
            case Hostile::DestroySelf:
                mine->Close();
                break;
            case Hostile::DestroyHost:
                listener.reset();  // stops listening and frees the listener
                break;
            case Hostile::ReenterAdd:
                listener->AcceptAsync().OnCompleted([&] { againAccepted = true; });
                break;
            case Hostile::Recurse:
                mine->Close();
                ChainOnClosed(mine);
                NetIo::Poll();
                break;
            default:
                ThrowIfAsked(h);
        }
        ++hostileRan;
    });
    hl.OnCompleted([&] {
        const auto& r = hl.result();
        seen.push_back(r && *r ? ((*r)->IsConnected() ? "h" : "h closed") : "h null");
    });
    n.OnCompleted([&] { seen.push_back(n.failed() ? "n failed" : "n"); });

    std::vector<std::shared_ptr<TcpStream>> clients;
    for (int i = 0; i < 3; ++i) clients.push_back(TcpClient::Connect("127.0.0.1", port, 5.0));
    ASSERT_TRUE(PollUntil([&] { return a.isDone() && hl.isDone() && n.isDone(); }));
    ASSERT_FALSE(hl.failed()) << hl.error();
    EXPECT_EQ(hostileRan, Throws(h) ? 0 : 1);
    const bool closed = h == Hostile::DestroySelf || h == Hostile::Recurse;
    EXPECT_EQ(seen, (std::vector<std::string>{"a", closed ? "h closed" : "h", "n"}));
    ExpectThrowLogged(h, *log, "TcpListener.AcceptAsync");
    ExpectChainStopped(h, *log, chain);

    // The listener goes on serving (unless the completion destroyed it).
    if (h == Hostile::DestroyHost) {
        EXPECT_FALSE(listener);
        return;
    }
    auto later = listener->AcceptAsync();
    clients.push_back(TcpClient::Connect("127.0.0.1", port, 5.0));
    if (h == Hostile::ReenterAdd) {
        // The accept started from the completion takes the next connection.
        ASSERT_TRUE(PollUntil([&] { return againAccepted; }));
        clients.push_back(TcpClient::Connect("127.0.0.1", port, 5.0));
    }
    ASSERT_TRUE(PollUntil([&] { return later.isDone(); }));
    ASSERT_FALSE(later.failed()) << later.error();
    EXPECT_TRUE((*later.result())->IsConnected());
}

INSTANTIATE_TEST_SUITE_P(Hostile, AcceptHostileTest,
                         ::testing::Values(Hostile::DestroySelf, Hostile::DestroyHost, Hostile::ReenterAdd,
                                           Hostile::ThrowStd, Hostile::ThrowOther, Hostile::Recurse),
                         HostileParamName);

TEST_P(ReadHostileTest, ReadsOfOnePoll) {
    const Hostile h = GetParam();
    std::vector<std::shared_ptr<TcpStream>> clients, servers;
    for (int i = 0; i < 3; ++i) {
        auto accept = listener->AcceptAsync();
        clients.push_back(TcpClient::Connect("127.0.0.1", port, 5.0));
        ASSERT_TRUE(PollUntilDone(accept));
        servers.push_back(*accept.result());
    }
    auto a = servers[0]->ReadAsync(64), hl = servers[1]->ReadAsync(64), n = servers[2]->ReadAsync(64);
    std::vector<std::string> seen;
    int hostileRan = 0, rereads = 0;
    std::function<void()> readAgain = [&] {
        // Reads again from its own completion, as a receive loop does.
        if (!servers[1] || ++rereads > 100) return;
        servers[1]->ReadAsync(64).OnCompleted(readAgain);
    };
    a.OnCompleted([&] { seen.push_back(TextOf(*a.result())); });
    hl.OnCompleted([&] {
        switch (h) {
            case Hostile::DestroySelf:
                servers[1].reset();  // the last owner: the stream closes and goes
                break;
            case Hostile::DestroyNext:
                servers[2].reset();
                break;
            case Hostile::DestroyHost:
                listener.reset();
                break;
            case Hostile::ReenterAdd:
                readAgain();
                break;
            case Hostile::Recurse:
                servers[1]->Close();
                ChainOnClosed(servers[1]);
                NetIo::Poll();
                break;
            default:
                ThrowIfAsked(h);
        }
        ++hostileRan;
    });
    hl.OnCompleted([&] { seen.push_back(TextOf(*hl.result())); });
    n.OnCompleted([&] { seen.push_back(n.failed() ? "n failed" : TextOf(*n.result())); });

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(clients[static_cast<size_t>(i)]->Write(std::string("ahn").substr(i, 1).data(), 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(PollUntil([&] { return a.isDone() && hl.isDone() && n.isDone(); }));
    EXPECT_EQ(hostileRan, Throws(h) ? 0 : 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "h", "n"}));
    ExpectThrowLogged(h, *log, "TcpStream.ReadAsync");
    ExpectChainStopped(h, *log, chain);

    if (h == Hostile::ReenterAdd) {
        // The stream closes: the read started from the completion fails, and so
        // does each next one, one per poll, never in a loop inside one poll.
        servers[1]->Close();
        ASSERT_TRUE(PollUntil([&] { return rereads >= 2; }));
        EXPECT_EQ(rereads, 2);
        NetIo::Poll();
        EXPECT_EQ(rereads, 3);
        servers[1].reset();
    }
    // The other streams still read.
    for (size_t i : {size_t{0}, size_t{2}}) {
        if (!servers[i]) continue;
        auto more = servers[i]->ReadAsync(64);
        ASSERT_TRUE(clients[i]->Write("more", 4));
        ASSERT_TRUE(PollUntilDone(more));
        EXPECT_EQ(TextOf(*more.result()), "more");
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, ReadHostileTest,
                         ::testing::Values(Hostile::DestroySelf, Hostile::DestroyNext, Hostile::DestroyHost,
                                           Hostile::ReenterAdd, Hostile::ThrowStd, Hostile::ThrowOther,
                                           Hostile::Recurse),
                         HostileParamName);

}  // namespace engine::test
