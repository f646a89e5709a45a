#include "TessorCode/GM/WebGMControl.h"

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
    gm->port = port;
    return gm;
}

void WebGMControl::Awake() {
    curStyle = engine::GUIStyle();
    curStyle.fontSize = 22;
    curStyle.normal.textColor = engine::Color::black;
    if (curIP.empty()) curIP = "127.0.0.1";
}

void WebGMControl::Start() {
    EventMa::Register(WebGMJsonArgs::EventId, this, &WebGMControl::OnWeb);
    registered_ = true;
    StartRoutine(StartMonitor());
}

engine::Routine WebGMControl::StartMonitor() {
    const uint16_t p = ParsePort(port);
    client = std::make_shared<engine::TcpListener>(curIP, p);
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
    // One tool only: without reaccept nobody else is ever served, so a later tool
    // is refused at once instead of waiting unread.
    if (!reaccept) listener->Stop();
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
        if (read.failed()) {
            error = "GM console: reading the connection failed: " + read.error();
            break;
        }
        const std::vector<uint8_t>& bytes = *read.result();
        if (bytes.empty()) break;  // the tool closed the connection
        BufferVerify::ReceiveStream(bytes, curBufferInfo);
        if (!reaccept) {
            // Errors end the routine and go to the engine's log.
            if (!DeliverFrames() || !self) co_return;
            continue;
        }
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
    if (!reaccept || !isMonitor) {
        if (!error.empty()) throw std::runtime_error(error);
        co_return;
    }
    // Serve the next tool: the failed or closed connection is dropped first.
    if (!error.empty()) engine::Log::Error(error);
    if (!self) co_return;
    CloseConnection();
    tcpStream.reset();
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
        WebGMJson json = WebGMJson::FromJson(text);
        // Consumed before handling, so a handler that raises leaves no stale frame.
        curBufferInfo.Clear();
        EventMa::Notify(WebGMJsonArgs::EventId, json);
        if (!self || !isReceive || !tcpStream) return false;
        // Frames that arrived in the same read are delivered now, not after the
        // tool happens to send more.
        BufferVerify::ReceiveStream(nullptr, 0, curBufferInfo);
    }
}

void WebGMControl::OnWeb(WebGMJson json) {
    if (json.msgId == WebGMJson::RunCode) {
        MinCSRef::RunCode(nullptr, json.content);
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
}

bool WebGMControl::Flush() {
    if (pendingBytes() == 0) return true;
    if (!tcpStream) return false;
    const long n = tcpStream->TrySend(outgoing_.data() + outgoingStart_, pendingBytes());
    if (n < 0) {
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
        logListener_ = engine::Log::AddListener([this](const std::string& text, const std::string& trace,
                                                       engine::LogType type) { OnLog(text, trace, type); });
    } else if (!on && logListener_ != 0) {
        engine::Log::RemoveListener(logListener_);
        logListener_ = 0;
    }
}

void WebGMControl::OnApplicationQuit() {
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

void WebGMControl::AppendLine(const std::string& line) {
    sb += line;
    sb += '\n';
    if (sb.size() > 2 * PanelTextLimit) {
        // Cut at a line end, so no character is split.
        const size_t cut = sb.find('\n', sb.size() - PanelTextLimit);
        sb.erase(0, cut == std::string::npos ? sb.size() : cut + 1);
    }
}

}  // namespace Tessor
