#include "Engine/Core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <typeinfo>
#include <vector>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/DestroyBarrier.h"
#include "Engine/Core/StackTrace.h"

namespace engine {

namespace {

struct ListenerEntry {
    int id;
    Log::Listener fn;
    std::atomic<bool> active{true};
};

struct LogState {
    std::mutex listenersMutex;
    std::vector<std::shared_ptr<ListenerEntry>> listeners;
    int nextId = 1;
    // Serialises delivery so every listener sees all lines in one order, even when
    // more than one thread logs.
    std::mutex deliveryMutex;
    std::atomic<bool> console{true};
    std::atomic<bool> consoleInfo{true};

    LogState() {
        const char* quiet = std::getenv("TANK_LOG_QUIET");
        if (quiet != nullptr && std::strcmp(quiet, "1") == 0) console = false;
    }
};

LogState& State() {
    // Never destroyed: lines may be logged from static destructors.
    static LogState* state = new LogState();
    return *state;
}

// Depth of listener delivery on this thread.
thread_local int tDeliveryDepth = 0;

// The thread that loaded the engine runs the frame: only there may a delivery
// hold the destroy barrier.
const std::thread::id kLogMainThread = std::this_thread::get_id();

const char* ConsoleTag(LogType type) {
    switch (type) {
        case LogType::Log:
            return "[I] ";
        case LogType::Warning:
            return "[W] ";
        default:
            return "[E] ";
    }
}

void WriteConsole(LogType type, std::string_view message) {
    if (!State().console.load(std::memory_order_relaxed)) return;
    if (type == LogType::Log && !State().consoleInfo.load(std::memory_order_relaxed)) return;
    std::string line = ConsoleTag(type);
    line.append(message);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// The stack of the logging call, without the frames of Log itself.
__attribute__((noinline)) std::string CaptureCallerTrace() {
    std::vector<StackFrame> frames = CaptureStackFrames(0);
    // frames[0] is this helper; then come Log's own frames (found by name, since
    // an optimised build may fold some of them into their callers).
    size_t first = 1;
    for (size_t i = 0; i < frames.size() && i < 6; ++i) {
        if (frames[i].declaringType == "engine.Log") first = i + 1;
    }
    first = std::min(first, frames.size());
    frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(first));
    return FormatStackTrace(frames);
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

void Log::Info(std::string_view message) { Write(LogType::Log, message); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) { Write(LogType::Error, message, CaptureCallerTrace()); }
void Log::Assertion(std::string_view message) { Write(LogType::Assert, message, CaptureCallerTrace()); }
void Log::Exception(const std::exception& e) {
    Write(LogType::Exception, ExceptionText(e), CaptureCallerTrace());
}
void Log::Exception(const std::exception& e, std::string stackTrace) {
    Write(LogType::Exception, ExceptionText(e), std::move(stackTrace));
}

std::string Log::ExceptionText(const std::exception& e) {
    std::string text = Demangle(typeid(e).name());
    text += ": ";
    text += e.what();
    return text;
}

void Log::Write(LogType type, std::string_view message, std::string stackTrace) {
    WriteConsole(type, message);
    if (tDeliveryDepth > 0) return;  // logged by a listener: console only

    LogState& state = State();
    std::vector<std::shared_ptr<ListenerEntry>> snapshot;
    {
        std::lock_guard lock(state.listenersMutex);
        if (state.listeners.empty()) return;
        snapshot = state.listeners;
    }
    // On the main thread a listener may destroy objects, its own host or the
    // logging code's: their memory stays until the line has been delivered.
    // (Declared before the delivery lock: freeing may log.)
    std::optional<DestroyBarrier> barrier;
    if (std::this_thread::get_id() == kLogMainThread) barrier.emplace();
    std::lock_guard delivery(state.deliveryMutex);
    const std::string text(message);
    ++tDeliveryDepth;
    for (const auto& entry : snapshot) {
        if (!entry->active.load()) continue;
        // A throw is reported as an exception line, which, logged from inside
        // the delivery, goes to the console.
        try {
            entry->fn(text, stackTrace, type);
        } catch (const std::exception& e) {
            CallOut::ReportException("Log listener", e);
        } catch (...) {
            CallOut::ReportUnknown("Log listener");
        }
    }
    --tDeliveryDepth;
}

int Log::AddListener(Listener listener) {
    LogState& state = State();
    std::lock_guard lock(state.listenersMutex);
    auto entry = std::make_shared<ListenerEntry>();
    entry->id = state.nextId++;
    entry->fn = std::move(listener);
    state.listeners.push_back(entry);
    return entry->id;
}

void Log::RemoveListener(int id) {
    LogState& state = State();
    std::shared_ptr<ListenerEntry> removed;
    {
        std::lock_guard lock(state.listenersMutex);
        for (auto it = state.listeners.begin(); it != state.listeners.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->active = false;
                removed = *it;
                state.listeners.erase(it);
                break;
            }
        }
    }
    // When another thread is delivering a line, wait for it to finish, so the
    // listener is not running any more once this returns (its owner may go away).
    if (removed && tDeliveryDepth == 0) std::lock_guard wait(state.deliveryMutex);
}

void Log::SetConsoleOutput(bool on) { State().console = on; }
void Log::SetConsoleInfo(bool on) { State().consoleInfo = on; }
bool Log::consoleOutput() { return State().console.load(); }

}  // namespace engine
