#pragma once
// The framework's logging front: three levels over the engine's log, a hook on
// the engine's whole log stream that can keep chosen kinds of lines in memory
// and report errors as JSON over HTTP, a one-slot stopwatch and profiling hooks.
//
// The hook is installed by a start-up hook once the first scene has loaded.
// With the defaults nothing is recorded or sent: the record flags and
// mIsSendServer are off and url is empty; they are settings.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"

namespace Tessor {

// The framework's logging front: levels, kept lines, error reports over HTTP and profiling hooks.
class VxDebug {
public:
    static inline bool recordLog = false;
    static inline bool recordError = false;
    static inline bool recordWarning = false;
    // Each entry: the line's text immediately followed by its stack trace.
    static inline std::vector<std::string> mLogList;
    // Where error reports go (a deployment setting; empty: none are sent).
    static inline std::string url;
    // Master switch for error reports (a setting; off by default).
    static inline bool mIsSendServer = false;
    // Lengths (16-bit text units of text + stack trace) of the reports sent.
    static inline std::vector<int32_t> errorRepetion;
    static inline bool isInit = false;
    static inline float mTimer = 0.0f;
    static inline std::string mTimerStr;

    static void Log(std::string_view text) { engine::Log::Info(text); }
    static void LogWarning(std::string_view text) { engine::Log::Warning(text); }
    static void LogError(std::string_view text) { engine::Log::Error(text); }
    // Any other value: its text form (numbers in the default formatting).
    template <typename V>
    requires(!std::is_convertible_v<const V&, std::string_view>) static void Log(const V& v) {
        Log(ToText(v));
    }
    template <typename V>
    requires(!std::is_convertible_v<const V&, std::string_view>) static void LogWarning(const V& v) {
        LogWarning(ToText(v));
    }
    template <typename V>
    requires(!std::is_convertible_v<const V&, std::string_view>) static void LogError(const V& v) {
        LogError(ToText(v));
    }

    // Installs the hook once; a second call does nothing.
    static void Init();
    static void HookDebug() {}
    // The hook: sees every line of the engine's log.
    static void OnLogError(const std::string& condition, const std::string& stackTrace, engine::LogType kind);
    // One report, subject to the switch and the repetition filter.
    static void SendError(const std::string& condition, const std::string& stackTrace);
    // Posts `json` to url and returns at once; the answer is ignored.
    static void SendHttp(const std::string& json);

    static void BeginTimer(std::string label);
    static void EndTimer();
    static void BeginSample(std::string_view name);
    static void EndSample();

    // "[CALL STACK][i]: Type.Method" lines of the calling thread, innermost first.
    static std::string BuildCallStack(int skip = 0);
    // Length in UTF-16 units of UTF-8 text.
    static int32_t Utf16Length(std::string_view utf8);
    // Shortest text that reads back as the same float ("0.5", "1.25", "3").
    static std::string FormatFloat(float v);

private:
    static std::string ToText(double v);
    static std::string ToText(float v) { return FormatFloat(v); }
    static std::string ToText(int64_t v) { return std::to_string(v); }
    static std::string ToText(int v) { return std::to_string(v); }
    static std::string ToText(bool v) { return v ? "True" : "False"; }
    static std::string ToText(const engine::Object* o) { return o ? o->ToString() : "null"; }
    template <typename U>
    static std::string ToText(const engine::Ref<U>& r) {
        return engine::ToString(r);
    }
    static inline int listenerId = 0;
};

}  // namespace Tessor
