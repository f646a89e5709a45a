/*
 * Checks the TCP listener and streams over real loopback sockets, with both ends in one thread.
 * The asynchronous side, accepts and reads, makes progress only while PollUntilDone drives NetIo,
 * so each test starts an operation, polls it to its end and then looks at failure before result.
 * The client side mostly uses blocking calls with a timeout in seconds, which need no polling.
 * Connected supplies the accepted pair that most tests begin from.
 */
#include <gtest/gtest.h>

#include <asio.hpp>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "Engine/Net/NetIo.h"
#include "Engine/Net/TcpListener.h"
#include "Engine/Net/TcpStream.h"
#include "Tests/Engine/Net/NetTestUtil.h"

using namespace engine;
using engine::test::PollUntilDone;

namespace {

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A listener on an ephemeral loopback port with one accepted connection.
struct Connected {
    // Port 0 lets the system pick a free port, so the real one must be read from localPort() after
    // Start(). Being declared first, the listener is destroyed after both streams.
    TcpListener listener{"127.0.0.1", 0};
    std::shared_ptr<TcpStream> server, client;
    Connected() {
        listener.Start();
        auto accept = listener.AcceptAsync();
        client = TcpClient::Connect("127.0.0.1", listener.localPort(), 5.0);
        // The constructor can't use ASSERT macros, which return a value-less result from the
        // enclosing function, so a failed accept is only recorded here and the tests check server
        // themselves.
        EXPECT_TRUE(PollUntilDone(accept));
        // A failed accept has no stream to give and leaves server null.
        server = accept.result().value_or(nullptr);
    }
};

uint16_t ClosedPortInTcpTest() {
    asio::io_context io;
    // This constructor opens, binds and listens at once, so the system has already assigned a port
    // when it is read below.
    asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return a.local_endpoint().port();  // closed again when `a` goes
}

}  // namespace

TEST(TcpTest, AcceptReadAndWriteCompleteOnlyInsidePoll) {
    TcpListener listener("127.0.0.1", 0);
    listener.Start();
    ASSERT_NE(listener.localPort(), 0);
    auto accept = listener.AcceptAsync();
    bool acceptedCallback = false;
    std::thread::id callbackThread;
    accept.OnCompleted([&] {
        acceptedCallback = true;
        callbackThread = std::this_thread::get_id();
    });
    auto client = TcpClient::Connect("127.0.0.1", listener.localPort(), 5.0);
    ASSERT_TRUE(client->IsConnected());
    // The kernel has the connection, but nothing completes until the loop polls.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(accept.isDone());
    EXPECT_FALSE(acceptedCallback);
    ASSERT_TRUE(PollUntilDone(accept));
    EXPECT_TRUE(acceptedCallback);
    // The callback ran on the thread that polls, not on a background thread.
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    ASSERT_FALSE(accept.failed()) << accept.error();
    std::shared_ptr<TcpStream> server = *accept.result();
    EXPECT_EQ(server->remoteAddress(), "127.0.0.1");
    EXPECT_NE(server->remotePort(), 0);

    ASSERT_TRUE(client->Write("hello", 5));
    // The limit is a maximum, not an amount to wait for: the five bytes sent end this read
    // although 2500 were allowed.
    auto read = server->ReadAsync(2500);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(read.isDone());
    ASSERT_TRUE(PollUntilDone(read));
    ASSERT_FALSE(read.failed()) << read.error();
    EXPECT_EQ(Text(*read.result()), "hello");

    ASSERT_TRUE(server->Write("world!", 6));
    char buffer[16] = {};
    auto got = client->ReadSome(buffer, sizeof buffer, 5.0);
    ASSERT_EQ(got.status, TcpStream::ReadStatus::Data);
    EXPECT_EQ(std::string(buffer, got.bytes), "world!");
    // The six bytes were consumed above and the peer sends no more, so the short wait runs out.
    EXPECT_EQ(client->ReadSome(buffer, sizeof buffer, 0.02).status, TcpStream::ReadStatus::Timeout);
}

TEST(TcpTest, ReadIsBoundedByMaxBytesAndPeerCloseGivesEmptyResult) {
    Connected c;
    ASSERT_TRUE(c.server);
    ASSERT_TRUE(c.client->Write("abcdef", 6));
    std::string received;
    // TCP keeps no message boundaries, so the six bytes may come in any split. With a limit of 4
    // at least two reads are needed, for example 4 and then 2.
    while (received.size() < 6) {
        auto read = c.server->ReadAsync(4);
        ASSERT_TRUE(PollUntilDone(read));
        ASSERT_FALSE(read.failed());
        ASSERT_LE(read.result()->size(), 4u);
        received += Text(*read.result());
    }
    EXPECT_EQ(received, "abcdef");

    c.client->Close();
    EXPECT_FALSE(c.client->IsConnected());
    auto read = c.server->ReadAsync(100);
    ASSERT_TRUE(PollUntilDone(read));
    ASSERT_FALSE(read.failed()) << read.error();
    // An orderly close by the peer ends the read successfully with zero bytes; failed() stays
    // false, so callers must test for an empty result.
    EXPECT_TRUE(read.result()->empty());
    EXPECT_FALSE(c.server->IsConnected());
}

TEST(TcpTest, ServerCloseIsSeenByBlockingReader) {
    Connected c;
    ASSERT_TRUE(c.server);
    c.server->Close();
    char buffer[8];
    EXPECT_EQ(c.client->ReadSome(buffer, sizeof buffer, 5.0).status, TcpStream::ReadStatus::Closed);
}

TEST(TcpTest, WriteToAGonePeerFailsWithoutKillingTheProcess) {
    Connected c;
    ASSERT_TRUE(c.server);
    c.client.reset();  // closes
    bool failed = false;
    std::vector<uint8_t> chunk(64 * 1024, 7);
    // The first writes can still succeed, because the kernel accepts data before it learns that
    // the peer is gone. The loop therefore retries, up to 200 chunks of 64 KiB, with pauses for
    // the reset to arrive.
    for (int i = 0; i < 200 && !failed; ++i) {
        failed = !c.server->Write(chunk);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(c.server->IsConnected());
    EXPECT_FALSE(c.server->Write("x", 1));
}

TEST(TcpTest, PendingOperationsFailWhenClosedOrMisused) {
    Connected c;
    ASSERT_TRUE(c.server);
    auto first = c.server->ReadAsync(10);
    auto second = c.server->ReadAsync(10);  // one read at a time
    ASSERT_TRUE(PollUntilDone(second));
    EXPECT_TRUE(second.failed());
    // The refused second read leaves the first one pending and undisturbed.
    EXPECT_FALSE(first.isDone());
    c.server.reset();  // destroying the stream closes it; the pending read ends
    ASSERT_TRUE(PollUntilDone(first));
    EXPECT_TRUE(first.failed());

    auto accept = c.listener.AcceptAsync();
    c.listener.Stop();
    EXPECT_FALSE(c.listener.isListening());
    ASSERT_TRUE(PollUntilDone(accept));
    EXPECT_TRUE(accept.failed());

    TcpListener notStarted("127.0.0.1", 0);
    auto never = notStarted.AcceptAsync();
    EXPECT_FALSE(never.isDone());  // failures complete inside Poll as well
    ASSERT_TRUE(PollUntilDone(never));
    EXPECT_EQ(never.error(), "listener is not started");
}

TEST(TcpTest, StartThrowsWhenThePortIsTakenOrTheAddressIsBad) {
    TcpListener first("127.0.0.1", 0);
    first.Start();
    TcpListener second("127.0.0.1", first.localPort());
    EXPECT_THROW(second.Start(), std::system_error);
    EXPECT_FALSE(second.isListening());
    TcpListener bad("not-an-address", 0);
    EXPECT_THROW(bad.Start(), std::system_error);
}

TEST(TcpTest, ConnectToAClosedPortThrows) {
    EXPECT_THROW(TcpClient::Connect("127.0.0.1", ClosedPortInTcpTest(), 2.0), std::system_error);
}

TEST(TcpTest, TrySendTakesWhatFitsAndNeverWaits) {
    Connected c;
    ASSERT_TRUE(c.server);
    // The peer does not read: the connection fills up and TrySend answers 0.
    std::vector<uint8_t> chunk(256 * 1024, 7);
    size_t sent = 0;
    long n = 1;
    // Ends at the first 0, which means the buffers are full; the bound of 1000 keeps a connection
    // that never fills from looping forever.
    for (int i = 0; i < 1000 && n != 0; ++i) {
        n = c.server->TrySend(chunk.data(), chunk.size());
        // Must come before the cast below, where -1 would turn into a huge unsigned count.
        ASSERT_GE(n, 0);
        // A call may take only part of the chunk, so the count returned is added, not the chunk
        // size.
        sent += static_cast<size_t>(n);
    }
    EXPECT_EQ(n, 0);
    // Everything taken arrives, in order.
    std::vector<uint8_t> buf(64 * 1024);
    size_t got = 0;
    while (got < sent) {
        auto r = c.client->ReadSome(buf.data(), buf.size(), 5.0);
        ASSERT_EQ(r.status, TcpStream::ReadStatus::Data);
        for (size_t i = 0; i < r.bytes; ++i) ASSERT_EQ(buf[i], 7);
        got += r.bytes;
    }
    EXPECT_EQ(got, sent);
    // A gone peer is an error, not a signal.
    c.client.reset();
    // n is still 0 from the filling loop, so this one is entered and runs until TrySend reports
    // -1.
    for (int i = 0; i < 200 && n >= 0; ++i) {
        n = c.server->TrySend(chunk.data(), chunk.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(n, -1);
    EXPECT_FALSE(c.server->IsConnected());
}
