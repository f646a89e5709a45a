/*
 * Checks what is posted when errors are reported, using HTTP servers on the local machine. An
 * error logged through the engine reaches the installed hook, passes the repetition filter and is
 * queued in HttpClient, which sends it while the frames run on. Tests therefore set the address
 * and the send switch first, report, and call Flush before they read what the server received. The
 * closing suite checks the hook's local record when a listener ahead of it misbehaves.
 */
#include <gtest/gtest.h>

#include <asio.hpp>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "Engine/Core/Application.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Net/HttpClient.h"
#include "Engine/Net/Httplib.h"
#include "TessorCode/Debug/DebugDataEx.h"
#include "TessorCode/Debug/VxDebug.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"
#include "Tests/Support/RecordingHttpServer.h"

using namespace Tessor;
using engine::Log;
using engine::LogType;

namespace {

// The reporter's state is static, so it is reset before each test, including the lengths already
// sent. Otherwise a report could be dropped because an earlier test sent one of the same length.
class VxDebugTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        VxDebug::recordLog = VxDebug::recordError = VxDebug::recordWarning = false;
        VxDebug::mLogList.clear();
        VxDebug::url.clear();
        VxDebug::mIsSendServer = false;
        VxDebug::errorRepetion.clear();
        // The start-up hook installs the hook once the first scene has loaded.
        engine::PlayerLoop::NotifySceneLoaded();
    }
    void TearDown() override {
        // The queue is drained first, so a report still under way does not run on into the next
        // test.
        engine::HttpClient::Flush(10.0);
        VxDebug::mIsSendServer = false;
        VxDebug::url.clear();
        EngineTest::TearDown();
    }
};

}  // namespace

TEST_F(VxDebugTest, ReportIsPostedAsCompactJsonOfFiveFieldsInOrder) {
    engine::test::RecordingHttpServer server;
    VxDebug::url = server.url();
    VxDebug::mIsSendServer = true;
    VxDebug::LogError("坦克 boom");
    ASSERT_TRUE(engine::HttpClient::Flush(10.0));
    // The trace differs from run to run, so it is taken from the line that LogError just wrote.
    auto line = log->lines().back();
    ASSERT_FALSE(line.trace.empty());
    // The text is joined by hand because a default nlohmann::json object sorts its keys, which
    // would lose the field order under test. The library is used here just to quote and escape
    // single values.
    std::string expected = "{\"account\":\"\",\"playerName\":\"\",\"devices\":" +
                           nlohmann::json(engine::Application::deviceName()).dump() +
                           ",\"context\":\"坦克 boom\",\"stackTrace\":" + nlohmann::json(line.trace).dump() +
                           "}";
    ASSERT_EQ(server.bodies().size(), 1u);
    EXPECT_EQ(server.bodies()[0], expected);
    EXPECT_EQ(server.types()[0], "application/json");
}

TEST_F(VxDebugTest, RepetitionFilterGoesByLengthAlone) {
    engine::test::RecordingHttpServer server;
    VxDebug::url = server.url();
    VxDebug::mIsSendServer = true;
    VxDebug::SendError("abc", "trace");
    VxDebug::SendError("xyz", "trace");   // same length: counts as a repetition
    VxDebug::SendError("坦克", "trace");  // 2 units: different length
    VxDebug::SendError("abc", "trace!");
    ASSERT_TRUE(engine::HttpClient::Flush(10.0));
    auto bodies = server.bodies();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(bodies[0])["context"], "abc");
    EXPECT_EQ(nlohmann::json::parse(bodies[1])["context"], "坦克");
    // The filter keeps the length of message plus trace in UTF-16 units: 3 + 5 = 8 for abc, 2 + 5
    // = 7 for the Chinese text and 3 + 6 = 9 for the longer trace. The xyz report also makes 8 and
    // is dropped.
    EXPECT_EQ(VxDebug::errorRepetion, (std::vector<int32_t>{8, 7, 9}));
    // Init again does not forget what was sent.
    VxDebug::Init();
    EXPECT_EQ(VxDebug::errorRepetion.size(), 3u);
}

TEST_F(VxDebugTest, SwitchOffOrEmptyUrlSendsNothing) {
    engine::test::RecordingHttpServer server;
    VxDebug::url = server.url();
    // Each of the two calls lacks one condition: here the switch is off with an address set, and
    // below the switch is on with no address.
    VxDebug::SendError("off", "t");
    VxDebug::mIsSendServer = true;
    VxDebug::url.clear();
    VxDebug::SendError("no url", "t");
    ASSERT_TRUE(engine::HttpClient::Flush(10.0));
    EXPECT_TRUE(server.bodies().empty());
    EXPECT_EQ(engine::HttpClient::pendingCount(), 0u);
}

TEST_F(VxDebugTest, EmptyStackTraceIsBuiltFromTheCallStack) {
    engine::test::RecordingHttpServer server;
    VxDebug::url = server.url();
    VxDebug::mIsSendServer = true;
    // Writing straight to the log passes no trace, so the reporter has to build one itself.
    Log::Write(LogType::Error, "no trace");
    ASSERT_TRUE(engine::HttpClient::Flush(10.0));
    ASSERT_EQ(server.bodies().size(), 1u);
    std::string trace = nlohmann::json::parse(server.bodies()[0])["stackTrace"];
    // rfind with position 0 tests for a prefix. Frames are numbered from 0 and each ends with a
    // line break.
    EXPECT_EQ(trace.rfind("[CALL STACK][0]: ", 0), 0u) << trace;
    EXPECT_NE(trace.find("[CALL STACK][1]: "), std::string::npos);
    EXPECT_NE(trace.find("Tessor.VxDebug.OnLogError\n"), std::string::npos) << trace;
    EXPECT_EQ(trace.back(), '\n');
}

TEST_F(VxDebugTest, ReportingNeverWaitsForTheServer) {
    engine::test::RecordingHttpServer busy;
    busy.SetOpen(false);
    VxDebug::url = busy.url();
    VxDebug::mIsSendServer = true;
    VxDebug::LogError("slow");  // would hang here if the report were awaited
    // Once the server has the request and holds back its answer, the report still counts as
    // pending while frames go on.
    busy.WaitEntered(1);
    Step(3);
    EXPECT_EQ(engine::HttpClient::pendingCount(), 1u);
    // The server must be opened before Flush, which would otherwise wait out its limit and fail.
    busy.SetOpen(true);
    ASSERT_TRUE(engine::HttpClient::Flush(10.0));
    EXPECT_EQ(busy.bodies().size(), 1u);
}

TEST_F(VxDebugTest, DownServerIsIgnored) {
    asio::io_context io;
    uint16_t port;
    {
        // Port 0 lets the system pick a free port. The acceptor closes at the end of this block,
        // leaving a port on which nothing listens.
        asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        port = a.local_endpoint().port();
    }
    VxDebug::url = "http://127.0.0.1:" + std::to_string(port) + "/report";
    VxDebug::mIsSendServer = true;
    VxDebug::LogError("nobody listens");
    Step(2);
    // A failed report leaves the queue too, so Flush succeeds although nothing was delivered.
    EXPECT_TRUE(engine::HttpClient::Flush(10.0));
    Step(1);
    // The length is remembered even though delivery failed, so another report of the same length
    // would be filtered out.
    EXPECT_EQ(VxDebug::errorRepetion.size(), 1u);
}

namespace {
using engine::test::Hostile;
class VxDebugHostileTest : public VxDebugTest, public ::testing::WithParamInterface<Hostile> {};
}  // namespace

// A listener told before the hook destroys its own host, empties the record,
// logs or throws: the hook still records each line once.
TEST_P(VxDebugHostileTest, HookAfterAHostileListener) {
    const Hostile h = GetParam();
    auto* host = engine::SceneObject::Create("Tool");
    engine::Ref<engine::SceneObject> hostRef(host);
    int id = Log::AddListener([&, h](const std::string& text, const std::string&, LogType) {
        // Reacting to "boom" alone keeps the Recurse case from calling itself without end, since
        // its own line comes back to this listener.
        if (text != "boom") return;
        switch (h) {
            case Hostile::DestroySelf:
                engine::test::DestroyNowIfAlive(hostRef);
                break;
            case Hostile::ReenterClear:
                VxDebug::mLogList.clear();
                break;
            case Hostile::Recurse:
                VxDebug::LogError("from a listener");  // console only
                break;
            default:
                engine::test::ThrowIfAsked(h);
        }
    });
    // The hook goes in again after that listener.
    VxDebug::isInit = false;
    VxDebug::Init();
    VxDebug::recordError = true;
    Log::Error("boom");
    Log::Error("again");
    // The listener refers to locals of this test and has to go before they do.
    Log::RemoveListener(id);
    // Two entries remain in each case: clearing happens before the hook adds "boom", and the line
    // logged from inside the listener is not recorded.
    ASSERT_EQ(VxDebug::mLogList.size(), 2u);
    EXPECT_EQ(VxDebug::mLogList[0].rfind("boom", 0), 0u);
    EXPECT_EQ(VxDebug::mLogList[1].rfind("again", 0), 0u);
    EXPECT_FALSE(hostRef && h == Hostile::DestroySelf);
    // This removes the host in the cases that left it alive.
    engine::test::DestroyNowIfAlive(hostRef);
}

INSTANTIATE_TEST_SUITE_P(Hostile, VxDebugHostileTest,
                         ::testing::Values(Hostile::DestroySelf, Hostile::ReenterClear, Hostile::ThrowStd,
                                           Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);
