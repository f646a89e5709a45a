#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/CallOut.h"
#include "Engine/Core/Time.h"
#include "Engine/Net/TcpStream.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Events/EventMa.h"
#include "TessorCode/Events/FrameworkEvents.h"
#include "TessorCode/GM/BufferVerify.h"
#include "TessorCode/GM/WebGMControl.h"
#include "TessorCode/GM/WebGMJson.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using Tessor::BufferVerify;
using Tessor::WebGMControl;
using Tessor::WebGMJson;

namespace {

class GMProbe : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    void Reset() {
        ++calls;
        thread = std::this_thread::get_id();
        frame = engine::Time::frameCount();
    }
    void Boom() { throw std::runtime_error("Boom went off"); }
    int calls = 0;
    int coins = 0;
    int frame = -1;
    std::thread::id thread;
};

// A console command ("@GMHostile:Act") that takes the hostile action in
// `action`, and a second handler of the console's messages that counts them.
class GMHostileProbe : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    void Act() {
        ++acts;
        switch (action) {
            case engine::test::Hostile::DestroyHost:
                engine::Object::DestroyImmediate(console->gameObject());
                break;
            case engine::test::Hostile::ReenterAdd: {
                // The command switches forwarding on from inside the message.
                WebGMJson j;
                j.msgId = WebGMJson::SwitchLog;
                console->OnWeb(j);
                break;
            }
            case engine::test::Hostile::Recurse: {
                WebGMJson j;
                j.msgId = WebGMJson::RunCode;
                j.content = "@GMHostile:Act";
                console->OnWeb(j);
                break;
            }
            default:
                engine::test::ThrowIfAsked(action);
        }
        engine::Log::Info("the command went on " + label);  // the running call is whole
    }
    void Seen(WebGMJson j) { seen.push_back(j.content); }
    engine::test::Hostile action = engine::test::Hostile::None;
    WebGMControl* console = nullptr;
    int acts = 0;
    std::vector<std::string> seen;
    std::string label = std::string(40, 'h');
};

}  // namespace

RTTR_REGISTRATION {
    engine::reflect::Class<GMHostileProbe>("GMHostileProbe")
        .Constructible()
        .Method("Act", &GMHostileProbe::Act);
    engine::reflect::Class<GMProbe>("GMProbe")
        .Constructible()
        .Field("coins", &GMProbe::coins)
        .Method("Reset", &GMProbe::Reset)
        .Method("Boom", &GMProbe::Boom);
}

namespace {

// The desktop end, driven by the test: frames out, forwarded lines in.
struct Tool {
    std::shared_ptr<engine::TcpStream> stream;
    // Kept between calls to Receive, so a frame split over two reads is completed by the later
    // one.
    BufferVerify::BufferInfo info;

    // A refused connection leaves the constructor as std::system_error, which the tests for a
    // second tool rely on.
    explicit Tool(uint16_t port) : stream(engine::TcpClient::Connect("127.0.0.1", port, 5.0)) {}
    void Send(int msgId, const std::string& content) {
        WebGMJson j;
        j.msgId = msgId;
        j.content = content;
        // ASSERT_TRUE returns from Send alone; the calling test carries on after a failed write.
        ASSERT_TRUE(stream->Write(BufferVerify::SendRPC(0, j.ToJson())));
    }
    void SendRaw(const std::vector<uint8_t>& bytes) { ASSERT_TRUE(stream->Write(bytes)); }
    // Messages that have arrived (waits up to `seconds` for the first byte).
    std::vector<WebGMJson> Receive(double seconds = 0.05) {
        std::vector<WebGMJson> out;
        uint8_t buf[4096];
        for (;;) {
            // Waits until a first whole message is there; after that a timeout of 0 just drains
            // what has already arrived.
            auto r = stream->ReadSome(buf, sizeof buf, out.empty() ? seconds : 0.0);
            if (r.status != engine::TcpStream::ReadStatus::Data) break;
            BufferVerify::ReceiveStream(buf, r.bytes, info);
            // One read can hold several frames. The call with no new bytes parses what is left in
            // info; without it a second frame would sit there until more data came.
            while (info.isFull) {
                out.push_back(
                    WebGMJson::FromJson(std::string(info.contentAry.begin(), info.contentAry.end())));
                info.Clear();
                BufferVerify::ReceiveStream(nullptr, 0, info);
            }
        }
        return out;
    }
    // Whether the game closed its end (forwarded lines still on the way are skipped).
    bool ClosedByPeer(double seconds = 2.0) {
        uint8_t buf[4096];
        for (;;) {
            auto r = stream->ReadSome(buf, sizeof buf, seconds);
            // Every read starts a fresh wait, so `seconds` limits the silence between reads, not
            // the total time.
            if (r.status == engine::TcpStream::ReadStatus::Data) continue;
            // An error counts as closed too, since a peer's close can surface as a reset. A plain
            // timeout returns false.
            return r.status == engine::TcpStream::ReadStatus::Closed ||
                   r.status == engine::TcpStream::ReadStatus::Error;
        }
    }
};

}  // namespace

class WebGMControlTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* go = engine::SceneObject::Create("Reset");  // a console command names its object first
        probe = go->AddComponent<GMProbe>();
        engine::SceneObject::Create("Boom")->AddComponent<GMProbe>();
        gm = engine::SceneObject::Create("Console")->AddComponent<WebGMControl>();
        // With port 0 the system picks the port; listeningPort() gives the real one once the Step
        // has started the component.
        gm->port = "0";
        Step(1);
        ASSERT_NE(gm->listeningPort(), 0);
    }
    // Network completions arrive in real time: step frames until `done`.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    std::unique_ptr<Tool> Connect() {
        auto t = std::make_unique<Tool>(gm->listeningPort());
        // The tool's connect can succeed while the connection still waits in the listen queue, so
        // the game's side has to be awaited separately.
        EXPECT_TRUE(StepUntil([&] { return gm->connected(); }));
        return t;
    }
    // Gives an unwanted effect time to show up before a test checks that it did not.
    void Settle(int frames = 30) {
        for (int i = 0; i < frames; ++i) {
            Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    GMProbe* probe = nullptr;
    WebGMControl* gm = nullptr;
};

TEST_F(WebGMControlTest, CommandsRunBetweenFramesOnTheMainThread) {
    auto tool = Connect();
    EXPECT_NE(WebGMControl::sb.find("手机:监听到socket连接过来\n"), std::string::npos);
    const int before = engine::Time::frameCount();
    tool->Send(0, "Reset");
    ASSERT_TRUE(StepUntil([&] { return probe->calls == 1; }));
    EXPECT_EQ(probe->thread, std::this_thread::get_id());
    EXPECT_GT(probe->frame, before);
    EXPECT_TRUE(log->Contains("方法: Reset"));

    // A message without msgId is a command; two frames in one write both run.
    auto a = BufferVerify::SendRPC(0, R"({"content":"Reset"})");
    auto b = BufferVerify::SendRPC(0, R"({"msgId":0,"content":"Reset"})");
    // Joins both frames into one write, so the count goes from 1 to 3 only if the reader keeps
    // parsing after the first frame.
    a.insert(a.end(), b.begin(), b.end());
    tool->SendRaw(a);
    ASSERT_TRUE(StepUntil([&] { return probe->calls == 3; }));

    tool->Send(5, "你好");
    ASSERT_TRUE(StepUntil([&] { return log->Contains("收到服务器发送过来的消息: 你好"); }));
    // An unknown msgId is skipped without ending the connection: the Reset sent after it still
    // runs.
    tool->Send(77, "ignored");
    tool->Send(0, "Reset");
    ASSERT_TRUE(StepUntil([&] { return probe->calls == 4; }));
}

TEST_F(WebGMControlTest, ForwardingSwitchesOnAndOff) {
    auto tool = Connect();
    tool->Send(1, "");
    ASSERT_TRUE(StepUntil([&] { return gm->isMonitorLog; }));
    EXPECT_TRUE(log->Contains("手机开启监听日志"));
    engine::Log::Info("line one");
    engine::Log::Error("bad thing");
    auto got = tool->Receive(1.0);
    // Three, not two: forwarding is already on when its own announcement is logged, so that line
    // is sent as well.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].msgId, 1000);
    EXPECT_EQ(got[0].content, "手机开启监听日志  \n");
    EXPECT_EQ(got[1].content, "line one  \n");
    // Compared by its beginning, because an error line may carry more text after the message.
    EXPECT_EQ(got[2].content.rfind("bad thing  \n", 0), 0u);
    EXPECT_NE(WebGMControl::sb.find("把日志传送到服务器\n"), std::string::npos);

    tool->Send(1, "");
    ASSERT_TRUE(StepUntil([&] { return !gm->isMonitorLog; }));
    EXPECT_TRUE(log->Contains("手机取消监听日志"));
    engine::Log::Info("not forwarded");
    EXPECT_TRUE(tool->Receive(0.1).empty());
}

TEST_F(WebGMControlTest, AToolThatLeavesSwitchesForwardingOffWithOneWarning) {
    auto tool = Connect();
    tool->Send(1, "");
    ASSERT_TRUE(StepUntil([&] { return gm->isMonitorLog; }));
    tool->stream->Close();
    tool.reset();
    // A write to a departed peer may succeed at first, so a line is logged every round until the
    // failure is noticed.
    ASSERT_TRUE(StepUntil([&] {
        engine::Log::Info("ping");
        return !gm->isMonitorLog;
    }));
    Settle(3);
    // With forwarding off, further lines must not bring further warnings.
    for (int i = 0; i < 5; ++i) engine::Log::Info("more");
    Settle(3);
    int warnings = 0;
    for (const auto& l : log->lines())
        if (l.text.find("log forwarding is off") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(WebGMControlTest, SecondToolIsNeverServed) {
    auto first = Connect();
    // The console stops listening once it has its tool: a second one is refused
    // at once rather than left waiting unread.
    EXPECT_THROW(Tool second(gm->listeningPort()), std::system_error);
    first->Send(5, "from first");
    ASSERT_TRUE(StepUntil([&] { return log->Contains("from first"); }));
    first->stream->Close();
    first.reset();
    Settle();
    // Without reaccept the console does not listen again, even after its tool has gone.
    EXPECT_THROW(Tool third(gm->listeningPort()), std::system_error);
}

TEST_F(WebGMControlTest, ReacceptServesTheNextToolAfterTheFirstLeaves) {
    auto* console = engine::SceneObject::Create("Console2")->AddComponent<WebGMControl>();
    console->port = "0";
    console->reaccept = true;
    Step(1);
    const uint16_t port = console->listeningPort();
    auto first = std::make_unique<Tool>(port);
    ASSERT_TRUE(StepUntil([&] { return console->connected(); }));
    first->Send(1, "");
    ASSERT_TRUE(StepUntil([&] { return console->isMonitorLog; }));
    // A tool connecting meanwhile waits its turn.
    Tool second(port);
    second.Send(5, "from second");
    Settle();
    EXPECT_FALSE(log->Contains("from second"));
    first->stream->Close();
    first.reset();
    ASSERT_TRUE(StepUntil([&] { return log->Contains("from second"); }));
    // The new tool starts with forwarding off, as the first did.
    EXPECT_FALSE(console->isMonitorLog);
    second.Send(1, "");
    ASSERT_TRUE(StepUntil([&] { return console->isMonitorLog; }));
    auto got = second.Receive(1.0);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].content, "手机开启监听日志  \n");
    // A message that raises is answered; the same tool goes on being served.
    second.Send(0, "Boom");
    ASSERT_TRUE(StepUntil([&] { return log->Contains("Boom went off", engine::LogType::Error); }));
    second.Send(5, "still served");
    ASSERT_TRUE(StepUntil([&] { return log->Contains("still served"); }));
    second.stream->Close();
    Tool third(port);
    third.Send(5, "from third");
    ASSERT_TRUE(StepUntil([&] { return log->Contains("from third"); }));
    engine::Object::DestroyImmediate(console->gameObject());
}

TEST_F(WebGMControlTest, AToolThatStopsReadingDoesNotStallTheFrameLoop) {
    auto tool = Connect();
    tool->Send(1, "");
    ASSERT_TRUE(StepUntil([&] { return gm->isMonitorLog; }));
    // Should a write block, the watchdog closes the tool's end, which lets the
    // write fail and the test report it instead of hanging.
    std::atomic<bool> done{false}, fired{false};
    std::thread watchdog([&] {
        // 300 sleeps of 100 ms give the loop about 30 seconds before the watchdog steps in.
        for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done) {
            fired = true;
            tool->stream->Close();
        }
    });
    const std::string big(64 * 1024, 'x');
    engine::Log::SetConsoleInfo(false);  // the lines are big
    // Offers up to 400 lines of 64 KiB, 25 MiB in all, to a tool that reads nothing; the loop ends
    // early once the console gives up forwarding.
    for (int frames = 0; frames < 400 && gm->isMonitorLog; ++frames) {
        engine::Log::Info(big);
        Step(1);
    }
    engine::Log::SetConsoleInfo(true);
    done = true;
    // Joined before the ASSERT below: leaving the function with a joinable thread would terminate
    // the whole test program.
    watchdog.join();
    ASSERT_FALSE(fired) << "a forwarding write blocked the frame loop";
    EXPECT_FALSE(gm->isMonitorLog);
    EXPECT_LE(gm->pendingBytes(), WebGMControl::MaxOutgoing);
    Settle(3);
    int warnings = 0;
    for (const auto& l : log->lines())
        if (l.text.find("the tool is not reading") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    // Commands are still served, and what was queued arrives as whole frames.
    tool->Send(0, "Reset");
    size_t received = 0;
    // Reading and stepping have to alternate: the tool makes room in the socket, and the next
    // frames let the console send more of its queue. A line cut off in the queue would break the
    // framing of those after it.
    ASSERT_TRUE(StepUntil([&] {
        for (const auto& m : tool->Receive(0.0)) {
            EXPECT_EQ(m.msgId, 1000);
            ++received;
        }
        return probe->calls == 1 && gm->pendingBytes() == 0;
    }));
    EXPECT_GT(received, 1u);
}

TEST_F(WebGMControlTest, OversizedLengthClosesTheConnectionWithOneError) {
    auto tool = Connect();
    // The first four bytes are a little-endian length, 0x00800000 or 8388608, far beyond the two
    // content bytes that follow.
    tool->SendRaw({0x00, 0x00, 0x80, 0x00, 0x01, 0x00, 'x', 'y'});
    ASSERT_TRUE(StepUntil([&] { return log->Count(engine::LogType::Error) > 0; }));
    EXPECT_TRUE(log->Contains("8388608 bytes of content", engine::LogType::Error));
    EXPECT_TRUE(tool->ClosedByPeer());
    Settle();
    // Checked after more frames, because the rejected bytes must not be parsed again and reported
    // twice.
    EXPECT_EQ(log->Count(engine::LogType::Error), 1);
}

// One bad message (not JSON, not an object, a command that fails) is answered
// with its error line, and the next command is applied: a typo must not end the
// session.
TEST_F(WebGMControlTest, ABadMessageIsAnsweredAndTheNextCommandIsApplied) {
    struct Case {
        std::string content;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"not json at all", "not JSON"},
        {"[1,2,3]", "not a JSON object"},
        {R"({"msgId":0,"content":"Boom"})", "Boom went off"},  // a command that raises
        {R"({"msgId":0,"content":"@Reset:coins=abc"})", "not in a correct format"},
    };
    auto tool = Connect();
    tool->Send(1, "");
    ASSERT_TRUE(StepUntil([&] { return gm->isMonitorLog; }));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        log->Clear();
        tool->Receive();
        tool->SendRaw(BufferVerify::SendRPC(0, c.content));
        ASSERT_TRUE(StepUntil([&] { return log->Contains(c.error, engine::LogType::Error); })) << c.content;
        tool->Send(0, "@Reset:coins=" + std::to_string(i + 1));
        ASSERT_TRUE(StepUntil([&] { return probe->coins == static_cast<int>(i + 1); })) << c.content;
        // The tool saw the answer to its bad message, then the good one's.
        std::string seen;
        for (const WebGMJson& j : tool->Receive(1.0)) seen += j.content;
        EXPECT_NE(seen.find(c.error), std::string::npos) << c.content;
        EXPECT_NE(seen.find("设置成功: " + std::to_string(i + 1)), std::string::npos) << c.content;
    }
}

TEST_F(WebGMControlTest, ListenerThatCannotOpenLogsItsError) {
    auto* bad = engine::SceneObject::Create("Bad")->AddComponent<WebGMControl>();
    bad->port = "98x";
    Step(1);
    EXPECT_TRUE(log->Contains("98x", engine::LogType::Exception) ||
                log->Contains("98x", engine::LogType::Error));
    EXPECT_FALSE(bad->connected());
}

// Every forwarded line adds a line to the panel's text; a long session keeps only
// the latest ones (a soak of races with forwarding on grew by 28 bytes a line).
TEST_F(WebGMControlTest, PanelTextStaysBoundedWhileForwarding) {
    auto tool = Connect();
    tool->Send(1, "");
    ASSERT_TRUE(StepUntil([&] { return gm->isMonitorLog; }));
    size_t forwarded = 0;
    for (int i = 0; i < 12000; ++i) {
        engine::Log::Info("line " + std::to_string(i));
        // Nothing steps the frames in this loop, so the tool reads every 500 lines to keep unsent
        // data from piling up until forwarding is switched off.
        if (i % 500 == 0) forwarded += tool->Receive(0.0).size();
    }
    // At 28 bytes a line, 12000 lines would add 336000 bytes. The upper bound leaves room for
    // trimming now and then instead of at every line; the lower one shows that the latest text is
    // kept.
    EXPECT_LE(WebGMControl::sb.size(), 2 * WebGMControl::PanelTextLimit);
    EXPECT_GE(WebGMControl::sb.size(), WebGMControl::PanelTextLimit / 2);
    EXPECT_EQ(WebGMControl::sb.rfind("把日志传送到服务器\n", 0), 0u);  // starts with a whole line
    // Collects what is still on the way and stops after a second without a message, so lost lines
    // fail the check below instead of hanging the test.
    while (forwarded < 12000) {
        auto got = tool->Receive(1.0);
        if (got.empty()) break;
        forwarded += got.size();
    }
    // At least, not exactly: the announcement that forwarding is on arrives as one more message.
    EXPECT_GE(forwarded, 12000u);
}

// Scene data names the console's address (curIP) but cannot take it beyond this
// machine: only the program can (AllowListening, from --gm-listen), with a token.
TEST_F(WebGMControlTest, SceneDataCannotWidenTheListeningAddress) {
    auto* wide = engine::SceneObject::Create("Wide")->AddComponent<WebGMControl>();
    wide->curIP = "0.0.0.0";
    wide->port = "0";
    Step(1);
    EXPECT_EQ(wide->listeningAddress(), "127.0.0.1");
    EXPECT_TRUE(log->Contains("curIP 0.0.0.0 is not a loopback address", engine::LogType::Warning));
    engine::Object::DestroyImmediate(wide->gameObject());

    EXPECT_THROW(WebGMControl::AllowListening("0.0.0.0", ""), std::invalid_argument);
    WebGMControl::AllowListening("0.0.0.0", "s3cret");
    auto* allowed = engine::SceneObject::Create("Allowed")->AddComponent<WebGMControl>();
    allowed->port = "0";
    Step(1);
    WebGMControl::ResetListening();
    EXPECT_EQ(allowed->listeningAddress(), "0.0.0.0");
    engine::Object::DestroyImmediate(allowed->gameObject());
    for (const char* a : {"127.0.0.1", "127.1.2.3", "::1"}) EXPECT_TRUE(WebGMControl::IsLoopback(a)) << a;
    for (const char* a : {"0.0.0.0", "127.0.0.1.example", "::", "10.0.0.1", ""})
        EXPECT_FALSE(WebGMControl::IsLoopback(a)) << a;
}

// With a token, a tool's first message must be that token: anything else closes
// the connection unserved, and the console waits for the next tool.
TEST_F(WebGMControlTest, WithATokenOnlyAToolThatPresentsItFirstIsServed) {
    WebGMControl::AllowListening("127.0.0.1", "s3cret");
    auto* console = engine::SceneObject::Create("Guarded")->AddComponent<WebGMControl>();
    console->port = "0";
    Step(1);
    const uint16_t port = console->listeningPort();
    struct Case {
        int msgId;
        std::string content;
    } refused[] = {{0, "@Reset:coins=1"},
                   {WebGMJson::Token, "wrong"},
                   {WebGMJson::Token, "s3cre"},
                   {WebGMJson::Token, "s3cret!"}};
    for (const Case& c : refused) {
        log->Clear();
        Tool tool(port);
        tool.Send(c.msgId, c.content);
        tool.Send(0, "@Reset:coins=1");
        ASSERT_TRUE(StepUntil([&] {
            return log->Contains("not the console's token", engine::LogType::Error);
        })) << c.content;
        EXPECT_TRUE(tool.ClosedByPeer());
        EXPECT_EQ(probe->coins, 0) << c.content;
        EXPECT_FALSE(log->Contains("s3cret")) << c.content;  // the token is never logged
    }
    Tool good(port);
    good.Send(WebGMJson::Token, "s3cret");
    good.Send(0, "@Reset:coins=2");
    ASSERT_TRUE(StepUntil([&] { return probe->coins == 2; }));
    // Without reaccept the console serves this tool only, from now on.
    Settle();
    EXPECT_THROW(Tool late(port), std::exception);
    WebGMControl::ResetListening();
    engine::Object::DestroyImmediate(console->gameObject());
}

// Under reaccept a tool that connects and stays silent is dropped after the idle
// time, and the tool waiting behind it is served.
TEST_F(WebGMControlTest, ASilentToolIsDroppedAfterTheIdleTimeUnderReaccept) {
    auto* console = engine::SceneObject::Create("Idle")->AddComponent<WebGMControl>();
    console->port = "0";
    console->reaccept = true;
    console->idleTimeoutSeconds = 0.3;
    Step(1);
    const uint16_t port = console->listeningPort();
    Tool silent(port);
    ASSERT_TRUE(StepUntil([&] { return console->connected(); }));
    Tool waiting(port);
    waiting.Send(5, "my turn");
    ASSERT_TRUE(StepUntil([&] { return log->Contains("my turn"); }, 5000));
    EXPECT_TRUE(
        log->Contains("nothing came from the tool for 0.3 s; connection closed", engine::LogType::Warning));
    EXPECT_TRUE(silent.ClosedByPeer());
    EXPECT_EQ(log->Count(engine::LogType::Error), 0);
    engine::Object::DestroyImmediate(console->gameObject());
}

namespace {
using engine::test::Hostile;
class WebGMControlHostileTest : public WebGMControlTest, public ::testing::WithParamInterface<Hostile> {};
}  // namespace

// A command received over TCP acts while forwarding is on; the other handler of
// the message still sees it once, the console serves the next message (or is
// gone, for DestroyHost, with nothing read after it was freed).
TEST_P(WebGMControlHostileTest, ACommandActsInsideTheMessage) {
    const Hostile h = GetParam();
    auto* hostile = engine::SceneObject::Create("GMHostile")->AddComponent<GMHostileProbe>();
    hostile->action = h;
    hostile->console = gm;
    engine::Ref<WebGMControl> ref(gm);
    auto tool = Connect();
    Tessor::EventMa::Register(Tessor::WebGMJsonArgs::EventId, hostile, &GMHostileProbe::Seen);
    tool->Send(1, "");
    ASSERT_TRUE(StepUntil([&] { return gm->isMonitorLog; }));
    tool->Send(0, "@GMHostile:Act");
    ASSERT_TRUE(StepUntil([&] { return hostile->acts > 0; }));
    Settle();
    EXPECT_EQ(std::count(hostile->seen.begin(), hostile->seen.end(), "@GMHostile:Act"), 1);
    if (h == Hostile::ThrowStd) {
        EXPECT_TRUE(
            log->Contains("GM console: the command failed: hostile callback", engine::LogType::Error));
    }
    if (h == Hostile::ThrowOther) {
        EXPECT_TRUE(log->Contains("WebGMControl.RunCode", engine::LogType::Exception));
    }
    if (!engine::test::Throws(h)) {
        EXPECT_TRUE(log->Contains("the command went on " + hostile->label));
    }
    if (h == Hostile::Recurse) {
        EXPECT_EQ(hostile->acts, engine::kMaxCallOutDepth);
        int runaway = 0;  // one line for the runaway chain
        for (const auto& l : log->lines())
            runaway += l.text.find("WebGMControl.RunCode") != std::string::npos;
        EXPECT_EQ(runaway, 1);
    }
    if (h == Hostile::DestroyHost) {
        EXPECT_FALSE(ref);
        engine::Log::Info("a line after the console went");
        return;
    }
    // Still served, forwarding included.
    tool->Receive(0.2);
    tool->Send(5, "after");
    ASSERT_TRUE(StepUntil([&] { return log->Contains("收到服务器发送过来的消息: after"); }));
    bool forwarded = false;
    for (int i = 0; i < 10 && !forwarded; ++i)
        for (const WebGMJson& j : tool->Receive(0.05))
            forwarded = forwarded || j.content.find("after") != std::string::npos;
    EXPECT_EQ(forwarded, h != Hostile::ReenterAdd);  // the command switched forwarding off again
}

INSTANTIATE_TEST_SUITE_P(Hostile, WebGMControlHostileTest,
                         ::testing::Values(Hostile::DestroyHost, Hostile::ReenterAdd, Hostile::ThrowStd,
                                           Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);
