#include "TessorCode/GM/WebGMControl.h"

#include <stdexcept>

#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Coroutines/Routine.h"
#include "Engine/Net/TcpListener.h"
#include "Engine/Net/TcpStream.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Events/EventMa.h"
#include "TessorCode/GM/GMErrors.h"
#include "TessorCode/GM/MinCSRef.h"
#include "TessorCode/GM/WebGMArgs.h"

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
    auto accept = client->AcceptAsync();
    co_await accept;
    if (accept.failed()) {
        if (!isMonitor) co_return;  // stopped on quit
        throw std::runtime_error("GM console: accepting a connection failed: " + accept.error());
    }
    tcpStream = *accept.result();
    curBufferInfo.Reset();
    AppendLine("手机:监听到socket连接过来");
    StartRoutine(ReceiveInfo());
}

engine::Routine WebGMControl::ReceiveInfo() {
    while (isReceive) {
        std::shared_ptr<engine::TcpStream> stream = tcpStream;
        if (!stream) co_return;
        auto read = stream->ReadAsync(ReadSize);
        co_await read;
        if (read.failed())
            throw std::runtime_error("GM console: reading the connection failed: " + read.error());
        const std::vector<uint8_t>& bytes = *read.result();
        if (bytes.empty()) co_return;  // the tool closed the connection
        BufferVerify::ReceiveStream(bytes, curBufferInfo);
        if (!DeliverFrames()) co_return;
    }
}

bool WebGMControl::DeliverFrames() {
    for (;;) {
        if (curBufferInfo.isOverflow) {
            engine::Log::Error("GM console: a frame declares " +
                               std::to_string(DeclaredLength(curBufferInfo)) +
                               " bytes of content, more than the limit of " +
                               std::to_string(BufferVerify::BufferLen) + "; connection closed");
            CloseConnection();
            return false;
        }
        if (!curBufferInfo.isFull) return true;
        const std::string text(curBufferInfo.contentAry.begin(), curBufferInfo.contentAry.end());
        WebGMJson json = WebGMJson::FromJson(text);
        EventMa::Notify(WebGMJsonArgs::EventId, json);
        curBufferInfo.Clear();
        if (!isReceive || !tcpStream) return false;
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
    if (!tcpStream || !tcpStream->Write(frame)) {
        // The tool has gone: stop forwarding rather than failing on every line.
        isMonitorLog = false;
        SetLogHook(false);
        engine::PlayerLoop::Schedule(
            0.0f,
            [] {
                engine::Log::Warning("GM console: the connection cannot be written; log forwarding is off");
            },
            this);
        return;
    }
    AppendLine("把日志传送到服务器");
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
