#pragma once
// The engine's log stream. Every line goes to every listener, in order, on the
// thread that logs, and to the console sink (stderr) unless that is switched off.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// Short name of a log type: "Error", "Assert", "Warning", "Log", "Exception".
const char* LogTypeName(LogType type);

// The engine's log stream and its listeners.
class Log {
public:
    using Listener =
        std::function<void(const std::string& text, const std::string& stackTrace, LogType type)>;

    // Information and warning lines carry no stack trace (capturing one per line
    // would make ordinary logging expensive); error, assertion and exception lines
    // carry the call stack of the logging call, logging frames left out.
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Assertion(std::string_view message);
    // "TypeName: what()" with the demangled dynamic type of the exception.
    static void Exception(const std::exception& e);
    // Same, with a stack trace the caller already has (e.g. captured at the throw).
    static void Exception(const std::exception& e, std::string stackTrace);
    // Writes the line as given: an empty stack trace stays empty.
    static void Write(LogType type, std::string_view message, std::string stackTrace = {});

    // Returns an id for RemoveListener. Adding or removing listeners from inside a
    // listener is safe: a listener added during delivery gets the next line, one
    // removed during delivery gets no further call. A line logged from inside a
    // listener (on the delivering thread) goes to the console only, never back to
    // the listeners, so a listener that logs cannot recurse.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // The stderr sink: "[I] message", "[W] message", "[E] message" (errors,
    // assertions and exceptions). On by default; TANK_LOG_QUIET=1 turns it off.
    static void SetConsoleOutput(bool on);
    // Information lines on the console sink (listeners always get them).
    static void SetConsoleInfo(bool on);
    static bool consoleOutput();

    // "Exception text" helper: "TypeName: what()".
    static std::string ExceptionText(const std::exception& e);
};

}  // namespace engine
