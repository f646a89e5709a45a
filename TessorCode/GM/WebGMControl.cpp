#include "TessorCode/GM/WebGMControl.h"

#include <sstream>
#include <stdexcept>

#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Net/TcpListener.h"
#include "Engine/Net/TcpStream.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Events/EventMa.h"
#include "TessorCode/Events/FrameworkEvents.h"
#include "TessorCode/GM/GMErrors.h"
#include "TessorCode/GM/MinCSRef.h"

RTTR_REGISTRATION {
    engine::reflect::Class<Tessor::WebGMControl>("Tessor.WebGMControl")
        .Constructible()
        .Field("curIP", &Tessor::WebGMControl::curIP)
        .Field("port", &Tessor::WebGMControl::port)
        .Field("isDebug", &Tessor::WebGMControl::isDebug)
        .Field("isMonitorLog", &Tessor::WebGMControl::isMonitorLog);
}

namespace Tessor {

namespace {

// Accepts digits only, so signs and blanks throw. The range is tested after each digit, which
// keeps v from wrapping on long input: "70000" throws at its fifth digit.
uint16_t ParsePort(const std::string& text) {
    if (text.empty()) throw FormatException("The GM port \"\" is not a number.");
    uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') throw FormatException("The GM port \"" + text + "\" is not a number.");
        v = v * 10 + static_cast<uint32_t>(c - '0');
        if (v > 65535) throw OverflowException("The GM port " + text + " is out of range (0-65535).");
    }
    return static_cast<uint16_t>(v);
}

struct WebGMListenPolicy {
    std::string address;  // empty: the console's own curIP, loopback only
    std::string token;
};

WebGMListenPolicy& ListenPolicy() {
    static WebGMListenPolicy policy;
    return policy;
}

// Compares in time that depends on the length of `given` only.
bool WebGMTokenMatches(const std::string& given, const std::string& wanted) {
    if (wanted.empty()) return false;
    size_t diff = given.size() ^ wanted.size();
    for (size_t i = 0; i < given.size(); ++i)
        diff |= static_cast<unsigned char>(given[i]) ^ static_cast<unsigned char>(wanted[i % wanted.size()]);
    return diff == 0;
}

// Reads the first four header bytes as a little-endian number: 10 27 00 00 in hex is 10000. A
// header that is still incomplete gives 0.
uint32_t DeclaredLength(const BufferVerify::BufferInfo& info) {
    if (info.headAry.size() < 4) return 0;
    return static_cast<uint32_t>(info.headAry[0]) | static_cast<uint32_t>(info.headAry[1]) << 8 |
           static_cast<uint32_t>(info.headAry[2]) << 16 | static_cast<uint32_t>(info.headAry[3]) << 24;
}

}  // namespace

WebGMControl* WebGMControl::Place(const std::string& port) {
    engine::SceneObject* go = engine::SceneObject::Create("WebGMControl");
    engine::SceneObject::DontDestroyOnLoad(go);
    auto* gm = go->AddComponent<WebGMControl>();
    // StartMonitor reads the port, so it has to be set before Start runs.
    gm->port = port;
    return gm;
}

bool WebGMControl::IsLoopback(const std::string& address) {
    if (address == "::1") return true;
    if (address.rfind("127.", 0) != 0) return false;
    // Dotted IPv4 only: digits and three dots.
    int dots = 0;
    for (char c : address) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dots == 3;
}

void WebGMControl::AllowListening(const std::string& address, const std::string& token) {
    if (!IsLoopback(address) && token.empty())
        throw std::invalid_argument("the GM console listens on " + address +
                                    " only with a token for the tools to present");
    ListenPolicy() = {address, token};
}

void WebGMControl::ResetListening() { ListenPolicy() = {}; }

void WebGMControl::Awake() {
    curStyle = engine::GUIStyle();
    curStyle.fontSize = 22;
    curStyle.normal.textColor = engine::Color::black;
    if (curIP.empty()) curIP = "127.0.0.1";
}

void WebGMControl::Start() {
    EventMa::Register(WebGMJsonArgs::EventId, this, &WebGMControl::OnWeb);
    // Remembered so that OnDestroy unregisters only if Start got this far.
    registered_ = true;
    StartRoutine(StartMonitor());
}

engine::Routine WebGMControl::StartMonitor() {
    const uint16_t p = ParsePort(port);
    std::string address = ListenPolicy().address;
    if (address.empty()) {
        address = curIP;
        if (!IsLoopback(address)) {
            engine::Log::Warning("GM console: curIP " + curIP +
                                 " is not a loopback address; listening beyond this machine is allowed "
                                 "only from the command line (--gm-listen); listening on 127.0.0.1");
            address = "127.0.0.1";
        }
    }
    client = std::make_shared<engine::TcpListener>(address, p);
    client->Start();
    StartRoutine(AcceptConnection());
    co_return;
}

engine::Routine WebGMControl::AcceptConnection() {
    std::shared_ptr<engine::TcpListener> listener = client;
    if (!listener) co_return;
    auto accept = listener->AcceptAsync();
    co_await accept;
    if (accept.failed()) {
        if (!isMonitor) co_return;  // stopped on quit
        throw std::runtime_error("GM console: accepting a connection failed: " + accept.error());
    }
    tcpStream = *accept.result();
    tokenPending_ = !ListenPolicy().token.empty();
    dropped_ = false;
    lastHeard_ = std::chrono::steady_clock::now();
    // One tool only: without reaccept nobody else is ever served, so a later tool
    // is refused at once instead of waiting unread (once it has shown its token).
    if (!reaccept && !tokenPending_) listener->Stop();
    curBufferInfo.Reset();
    outgoing_.clear();
    outgoingStart_ = 0;
    AppendLine("手机:监听到socket连接过来");
    StartRoutine(ReceiveInfo());
}

engine::Routine WebGMControl::ReceiveInfo() {
    // A handled message may destroy this console: check before touching members.
    const engine::Ref<WebGMControl> self(this);
    std::string error;
    while (isReceive) {
        std::shared_ptr<engine::TcpStream> stream = tcpStream;
        if (!stream) co_return;
        auto read = stream->ReadAsync(ReadSize);
        co_await read;
        if (!self) co_return;
        if (dropped_) break;  // closed here (idle, no token): the read fails, no error
        if (read.failed()) {
            error = "GM console: reading the connection failed: " + read.error();
            break;
        }
        const std::vector<uint8_t>& bytes = *read.result();
        if (bytes.empty()) break;  // the tool closed the connection
        lastHeard_ = std::chrono::steady_clock::now();
        BufferVerify::ReceiveStream(bytes, curBufferInfo);
        try {
            if (!DeliverFrames() || !self) break;
        } catch (const std::exception& e) {
            error = e.what();
            break;
        } catch (...) {
            error = "GM console: a message raised an unknown error";
            break;
        }
    }
    if (!self) co_return;
    // A connection the console dropped itself never ends the serving.
    if (!(reaccept || dropped_) || !isMonitor) {
        if (!error.empty()) throw std::runtime_error(error);
        co_return;
    }
    // Serve the next tool: the failed or closed connection is dropped first.
    if (!error.empty()) engine::Log::Error(error);
    if (!self) co_return;
    CloseConnection();
    tcpStream.reset();
    dropped_ = false;
    tokenPending_ = false;
    isReceive = true;
    StartRoutine(AcceptConnection());
}

bool WebGMControl::DeliverFrames() {
    const engine::Ref<WebGMControl> self(this);
    for (;;) {
        if (curBufferInfo.isOverflow) {
            engine::Log::Error("GM console: a frame declares " +
                               std::to_string(DeclaredLength(curBufferInfo)) +
                               " bytes of content, more than the limit of " +
                               std::to_string(BufferVerify::BufferLen) + "; connection closed");
            if (!self) return false;
            CloseConnection();
            return false;
        }
        if (!curBufferInfo.isFull) return true;
        const std::string text(curBufferInfo.contentAry.begin(), curBufferInfo.contentAry.end());
        // Consumed before handling, so a handler that raises leaves no stale frame.
        curBufferInfo.Clear();
        if (!HandleFrame(text) || !self || !isReceive || !tcpStream) return false;
        // Frames that arrived in the same read are delivered now, not after the
        // tool happens to send more.
        BufferVerify::ReceiveStream(nullptr, 0, curBufferInfo);
    }
}

bool WebGMControl::HandleFrame(const std::string& text) {
    WebGMJson json;
    bool parsed = true;
    try {
        json = WebGMJson::FromJson(text);
    } catch (const std::exception& e) {
        parsed = false;
        if (!tokenPending_) {
            // One bad message is answered and the console goes on serving.
            engine::Log::Error(std::string("GM console: ") + e.what());
            return true;
        }
    }
    if (tokenPending_) {
        if (parsed && json.msgId == WebGMJson::Token &&
            WebGMTokenMatches(json.content, ListenPolicy().token)) {
            tokenPending_ = false;
            if (!reaccept && client) client->Stop();
            AppendLine("GM console: the tool presented its token");
            return true;
        }
        engine::Log::Error(
            "GM console: the tool's first message was not the console's token; connection closed");
        dropped_ = true;
        CloseConnection();
        return false;
    }
    const engine::Ref<WebGMControl> self(this);
    try {
        EventMa::Notify(WebGMJsonArgs::EventId, json);
    } catch (const std::exception& e) {
        // A failed command is answered with its error line; later commands still run.
        engine::Log::Error(std::string("GM console: the command failed: ") + e.what());
    } catch (...) {
        engine::Log::Error("GM console: a message raised an unknown error");
    }
    return static_cast<bool>(self);
}

void WebGMControl::OnWeb(WebGMJson json) {
    if (json.msgId == WebGMJson::RunCode) {
        // A command may destroy the console or run commands itself: it runs
        // under a destroy barrier, nested commands stop past kMaxCallOutDepth,
        // and nothing it throws reaches the other handlers of the message.
        engine::CallOutScope pass(commandDepth_, "WebGMControl.RunCode");
        if (!pass) return;
        const std::string code = json.content;
        engine::CallOut::Run("WebGMControl.RunCode", [&code] {
            try {
                MinCSRef::RunCode(nullptr, code);
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("GM console: the command failed: ") + e.what());
            }
        });
    } else if (json.msgId == WebGMJson::SwitchLog) {
        if (isMonitorLog) {
            isMonitorLog = false;
            SetLogHook(false);
            engine::Log::Info("手机取消监听日志");
        } else {
            isMonitorLog = true;
            SetLogHook(true);
            engine::Log::Info("手机开启监听日志");
        }
    } else if (json.msgId == WebGMJson::Say) {
        engine::Log::Info("收到服务器发送过来的消息: " + json.content);
    }
}

// Runs inside a log call, so it must not log anything itself or it would be called again for its
// own line. Progress goes to the panel text through AppendLine instead.
void WebGMControl::OnLog(const std::string& condition, const std::string& stackTrace, engine::LogType) {
    WebGMJson line;
    line.msgId = WebGMJson::LogLine;
    line.content = condition + "  \n" + stackTrace;
    const auto frame = BufferVerify::SendRPC(1, line.ToJson(), encoding);
    if (!tcpStream) {
        StopForwarding("the connection cannot be written");
        return;
    }
    // Never wait for the tool: whole frames queue up to MaxOutgoing and go out
    // as the connection takes them.
    if (pendingBytes() + frame.size() > MaxOutgoing) {
        StopForwarding("the tool is not reading (" + std::to_string(pendingBytes()) + " bytes waiting)");
        return;
    }
    outgoing_.insert(outgoing_.end(), frame.begin(), frame.end());
    if (!Flush()) {
        StopForwarding("the connection cannot be written");
        return;
    }
    AppendLine("把日志传送到服务器");
}

void WebGMControl::Update() {
    if (pendingBytes() > 0 && !Flush() && isMonitorLog) StopForwarding("the connection cannot be written");
    if (tcpStream && !dropped_ && (reaccept || tokenPending_) && idleTimeoutSeconds > 0) {
        const double idle =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - lastHeard_).count();
        if (idle > idleTimeoutSeconds) {
            std::ostringstream seconds;
            seconds << idleTimeoutSeconds;
            engine::Log::Warning("GM console: nothing came from the tool for " + seconds.str() +
                                 " s; connection closed");
            // The pending read fails; the receiving routine then serves the next tool.
            dropped_ = true;
            tcpStream->Close();
        }
    }
}

// Returns false only when there is no stream or sending fails. A connection that takes nothing
// right now still counts as success, and the bytes wait for the next Update.
bool WebGMControl::Flush() {
    if (pendingBytes() == 0) return true;
    if (!tcpStream) return false;
    const long n = tcpStream->TrySend(outgoing_.data() + outgoingStart_, pendingBytes());
    if (n < 0) {
        // The queue is dropped on failure, so Update finds nothing pending and does not fail again
        // each frame.
        outgoing_.clear();
        outgoingStart_ = 0;
        return false;
    }
    outgoingStart_ += static_cast<size_t>(n);
    if (outgoingStart_ == outgoing_.size()) {
        outgoing_.clear();
        outgoingStart_ = 0;
    } else if (outgoingStart_ > outgoing_.size() / 2) {
        outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<std::ptrdiff_t>(outgoingStart_));
        outgoingStart_ = 0;
    }
    return true;
}

void WebGMControl::StopForwarding(const std::string& why) {
    // Stop forwarding rather than failing on every line. The warning is logged
    // after the hook is gone, outside the line being forwarded.
    isMonitorLog = false;
    SetLogHook(false);
    engine::PlayerLoop::Schedule(
        0.0f, [why] { engine::Log::Warning("GM console: " + why + "; log forwarding is off"); }, this);
}

void WebGMControl::SetLogHook(bool on) {
    if (on && logListener_ == 0) {
        // A handle: a line logged while the console goes finds it gone.
        const engine::Ref<WebGMControl> self(this);
        logListener_ = engine::Log::AddListener(
            [self](const std::string& text, const std::string& trace, engine::LogType type) {
                WebGMControl* me = self.TryGet();
                if (!me) return;
                engine::CallOut::Run("WebGMControl.OnLog", [&] { me->OnLog(text, trace, type); });
            });
    } else if (!on && logListener_ != 0) {
        engine::Log::RemoveListener(logListener_);
        logListener_ = 0;
    }
}

void WebGMControl::OnApplicationQuit() {
    // Cleared before Stop, so that AcceptConnection takes the failed accept for a shutdown and not
    // for an error.
    isMonitor = false;
    if (client) client->Stop();
}

void WebGMControl::OnDestroy() {
    isReceive = false;
    SetLogHook(false);
    if (registered_) EventMa::Unregister(WebGMJsonArgs::EventId, this, &WebGMControl::OnWeb);
    registered_ = false;
    isMonitor = false;
    if (client) client->Stop();
    if (tcpStream) tcpStream->Close();
}

// Ends the current connection but leaves the listener alone, so ReceiveInfo can accept again. Log
// forwarding goes off too, and the next tool has to ask for it anew.
void WebGMControl::CloseConnection() {
    isReceive = false;
    SetLogHook(false);
    isMonitorLog = false;
    if (tcpStream) tcpStream->Close();
    curBufferInfo.Reset();
    outgoing_.clear();
    outgoingStart_ = 0;
}

uint16_t WebGMControl::listeningPort() const { return client ? client->localPort() : 0; }

std::string WebGMControl::listeningAddress() const { return client ? client->ip() : std::string(); }

void WebGMControl::AppendLine(const std::string& line) {
    sb += line;
    sb += '\n';
    // Trimming waits until the text is twice the limit and then leaves less than one limit, so the
    // costly erase happens rarely and not for every line.
    if (sb.size() > 2 * PanelTextLimit) {
        // Cut at a line end, so no character is split.
        const size_t cut = sb.find('\n', sb.size() - PanelTextLimit);
        sb.erase(0, cut == std::string::npos ? sb.size() : cut + 1);
    }
}

}  // namespace Tessor
