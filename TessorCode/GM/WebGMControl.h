#pragma once
// The remote GM console: listens for one desktop tool on TCP, runs the commands
// it sends (MinCSRef), and on request forwards every engine log line back to it.
// Accept and reads are asynchronous operations resumed on the main thread, so
// message handling and commands run between frames.
//
// Place it with a port: WebGMControl::Place("9098") (listens on 127.0.0.1).
// Listening beyond this machine is for the program to allow (AllowListening,
// from its command line), never for scene data: a `curIP` that is not a
// loopback address is replaced by 127.0.0.1.
#include <chrono>
#include <memory>
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/CallOut.h"
#include "Engine/Core/Log.h"
#include "Engine/GUI/GUIStyle.h"
#include "Engine/Math/Vector2.h"
#include "TessorCode/GM/BufferVerify.h"
#include "TessorCode/GM/WebGMJson.h"

namespace engine {
class TcpListener;
class TcpStream;
class Routine;
}  // namespace engine

namespace Tessor {

// The remote GM console: runs commands from a desktop tool over TCP and forwards the log.
class WebGMControl : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // Bytes asked for by each read.
    static constexpr size_t ReadSize = 2500;
    // Forwarded bytes the console keeps while the tool is not reading; a line that
    // does not fit switches forwarding off.
    static constexpr size_t MaxOutgoing = 1 << 20;

    std::string curIP = "127.0.0.1";
    std::string port = "9098";
    bool isDebug = false;
    bool isMonitorLog = false;
    std::shared_ptr<engine::TcpListener> client;
    std::shared_ptr<engine::TcpStream> tcpStream;
    BufferVerify bufferVerify;
    TextEncoding encoding = TextEncoding::UTF8;
    bool isMonitor = true;
    bool isReceive = true;
    engine::Vector2 scroll;
    // Beyond the console's usual life: after the tool closes its connection, wait
    // for the next one (still one tool at a time). Off: only the first connection
    // is ever served, and the console stops listening once it has it.
    bool reaccept = false;
    // With reaccept (and while a token is awaited): a tool that sends nothing for
    // this long is disconnected, so a silent connection cannot hold the console.
    double idleTimeoutSeconds = 60.0;

    static inline BufferVerify::BufferInfo curBufferInfo;
    // The panel's text: the latest lines. Past twice PanelTextLimit bytes the oldest
    // lines are dropped down to PanelTextLimit, so a long session stays bounded.
    static inline std::string sb;
    static constexpr size_t PanelTextLimit = 64 * 1024;
    static inline engine::GUIStyle curStyle;

    // Creates a scene object "WebGMControl" that survives scene loads, with the
    // console listening on 127.0.0.1 and `port`.
    static WebGMControl* Place(const std::string& port);

    // Lets every console listen on `address` (numeric IPv4 or IPv6) instead of its
    // `curIP`; `token` (not empty for an address beyond loopback) is then what a
    // tool must send first (msgId WebGMJson::Token), or its connection is closed.
    // A token given with a loopback address is asked for too. Throws
    // std::invalid_argument for an address beyond loopback without a token.
    static void AllowListening(const std::string& address, const std::string& token);
    // Back to loopback only, no token.
    static void ResetListening();
    // Whether `address` is a loopback address (127.x.x.x, ::1).
    static bool IsLoopback(const std::string& address);

    void Awake() override;
    void Start() override;
    void Update() override;  // sends forwarded lines the connection could not take yet
    void OnGUI() override;   // WebGMControlGUI.cpp
    void OnApplicationQuit() override;
    void OnDestroy() override;

    engine::Routine StartMonitor();
    engine::Routine ReceiveInfo();
    void OnWeb(WebGMJson json);
    void OnLog(const std::string& condition, const std::string& stackTrace, engine::LogType type);

    // Whether the console has accepted its connection.
    bool connected() const { return tcpStream != nullptr; }
    // Forwarded bytes waiting for the tool to read.
    size_t pendingBytes() const { return outgoing_.size() - outgoingStart_; }
    // The bound port once listening (useful when constructed with "0").
    uint16_t listeningPort() const;
    // The address listened on ("" before listening).
    std::string listeningAddress() const;

private:
    static void AppendLine(const std::string& line);
    void SetLogHook(bool on);
    // Delivers every complete frame in the buffer; false when the frame is refused.
    bool DeliverFrames();
    // Handles one frame's content; false when the connection was dropped.
    bool HandleFrame(const std::string& text);
    void CloseConnection();
    engine::Routine AcceptConnection();
    // Writes what the connection takes now; false when the write failed.
    bool Flush();
    // Log forwarding is off because the connection cannot take it; says so once.
    void StopForwarding(const std::string& why);
    std::vector<uint8_t> outgoing_;
    size_t outgoingStart_ = 0;
    int logListener_ = 0;
    // Nesting of commands run from commands.
    engine::CallOutDepth commandDepth_;
    bool registered_ = false;
    // The connection has not presented the token yet.
    bool tokenPending_ = false;
    // The console closed the connection itself (idle, no token): serve the next tool.
    bool dropped_ = false;
    std::chrono::steady_clock::time_point lastHeard_;
};

}  // namespace Tessor
