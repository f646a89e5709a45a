#include "TessorCode/Debug/VxDebug.h"

#include <algorithm>

#include "Engine/Core/Application.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/ShortestNumber.h"
#include "Engine/Core/StackTrace.h"
#include "Engine/Core/Time.h"
#include "Engine/Net/HttpClient.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Debug/DebugDataEx.h"

namespace Tessor {

namespace {

// The hook goes in once the first scene has loaded.
const bool kStartupHook = [] {
    // Runs during static initialisation; the constant exists only to trigger this registration.
    engine::PlayerLoop::AddStartupHook([] {
        VxDebug::Init();
        VxDebug::HookDebug();
    });
    return true;
}();

}  // namespace

void VxDebug::Init() {
    if (isInit) return;
    isInit = true;
    errorRepetion.clear();
    // Matters when isInit has been reset to false: without removing the old listener, each line
    // would be handled twice. An id of 0 means none is registered.
    if (listenerId != 0) engine::Log::RemoveListener(listenerId);
    listenerId = engine::Log::AddListener(&VxDebug::OnLogError);
}

void VxDebug::OnLogError(const std::string& condition, const std::string& stackTrace, engine::LogType kind) {
    // Sending and recording are independent: an error can be posted, kept in mLogList, both or
    // neither.
    if (kind == engine::LogType::Error) SendError(condition, stackTrace);
    if (kind == engine::LogType::Log && recordLog) mLogList.push_back(condition + stackTrace);
    if (kind == engine::LogType::Error && recordError) mLogList.push_back(condition + stackTrace);
    if (kind == engine::LogType::Warning && recordWarning) mLogList.push_back(condition + stackTrace);
}

void VxDebug::SendError(const std::string& condition, const std::string& stackTrace) {
    if (!mIsSendServer) return;
    // An error without a trace gets the current call stack; the 1 leaves out SendError itself.
    std::string trace = stackTrace.empty() ? BuildCallStack(1) : stackTrace;
    int32_t length = Utf16Length(condition) + Utf16Length(trace);
    // Repeats are recognised by total length alone: a 20-unit text with a 300-unit trace is filed
    // as 320, and a later error of 320 units is not sent.
    if (std::find(errorRepetion.begin(), errorRepetion.end(), length) != errorRepetion.end()) return;
    DebugDataEx data;
    data.stackTrace = trace;
    data.context = condition;
    data.devices = engine::Application::deviceName();
    errorRepetion.push_back(length);
    SendHttp(data.ToJson());
}

void VxDebug::SendHttp(const std::string& json) {
    if (url.empty()) return;
    // Queued for the sender thread; never waits for the answer.
    engine::HttpClient::Post(url, json, "application/json");
}

std::string VxDebug::BuildCallStack(int skip) {
    // The extra 1 leaves out this function's own frame, so skip counts from the caller.
    auto frames = engine::CaptureStackFrames(skip + 1);
    std::string out;
    for (size_t i = 0; i < frames.size(); ++i) {
        out += "[CALL STACK][" + std::to_string(i) + "]: " + frames[i].declaringType + "." + frames[i].method;
        out += '\n';
    }
    return out;
}

int32_t VxDebug::Utf16Length(std::string_view s) {
    int32_t n = 0;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length. A malformed or cut-off sequence falls back to
        // one byte counted as one unit, so the loop always advances. "a", "é" and an emoji
        // together count 1 + 1 + 2 = 4.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > s.size()) len = 1;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        n += len == 4 ? 2 : 1;  // four-byte sequences are surrogate pairs
        i += len;
    }
    return n;
}

std::string VxDebug::FormatFloat(float v) { return engine::ShortestText(v); }

std::string VxDebug::ToText(double v) { return engine::ShortestText(v); }

// There is one slot, so a second start replaces the label and time of the first.
void VxDebug::BeginTimer(std::string label) {
    mTimerStr = std::move(label);
    mTimer = engine::Time::realtimeSinceStartup();
}

void VxDebug::EndTimer() {
    float elapsed = engine::Time::realtimeSinceStartup() - mTimer;
    Log(mTimerStr + "消耗时间: " + FormatFloat(elapsed));
}

// No profiler is attached in this engine: the hooks cost nothing.
void VxDebug::BeginSample(std::string_view) {}
void VxDebug::EndSample() {}

}  // namespace Tessor

namespace {
// Reflection entry points take plain texts (the command runner passes strings).
void LogText(const std::string& t) { Tessor::VxDebug::Log(t); }
// Gives reflection a single signature; VxDebug::LogWarning is overloaded with a template, so its
// address alone would be ambiguous.
void LogWarningText(const std::string& t) { Tessor::VxDebug::LogWarning(t); }
void LogErrorText(const std::string& t) { Tessor::VxDebug::LogError(t); }
void BeginTimerText(const std::string& t) { Tessor::VxDebug::BeginTimer(t); }
}  // namespace

RTTR_REGISTRATION {
    using namespace engine::reflect;
    using Tessor::VxDebug;
    Class<VxDebug>("Tessor.VxDebug")
        .StaticField("recordLog", &VxDebug::recordLog)
        .StaticField("recordError", &VxDebug::recordError)
        .StaticField("recordWarning", &VxDebug::recordWarning)
        .StaticField("mLogList", &VxDebug::mLogList)
        .StaticField("url", &VxDebug::url)
        .StaticField("mIsSendServer", &VxDebug::mIsSendServer, false)
        .StaticField("isInit", &VxDebug::isInit, false)
        .Method("Log", &LogText)
        .Method("LogWarning", &LogWarningText)
        .Method("LogError", &LogErrorText)
        .Method("Init", &VxDebug::Init)
        .Method("BeginTimer", &BeginTimerText)
        .Method("EndTimer", &VxDebug::EndTimer);
}
