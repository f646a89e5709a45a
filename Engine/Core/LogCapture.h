/*
 * Registers a listener on Log that copies each message into a vector, which a test can then
 * search, count or clear. The constructor saves the console setting before it may switch the
 * console off; the destructor unregisters first and then puts that setting back. One mutex guards
 * the vector in the listener and in every query.
 */
#pragma once
// Test helper: records every log line while alive.
#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Log.h"

namespace engine {

// A test helper that records every log line while alive.
class LogCapture {
public:
    struct Line {
        std::string text;
        std::string trace;
        LogType type;
    };

    explicit LogCapture(bool quietConsole = false) : restoreConsole_(Log::consoleOutput()) {
        if (quietConsole) Log::SetConsoleOutput(false);
        id_ = Log::AddListener([this](const std::string& text, const std::string& trace, LogType type) {
            std::lock_guard lock(mutex_);
            lines_.push_back({text, trace, type});
        });
    }
    ~LogCapture() {
        Log::RemoveListener(id_);
        Log::SetConsoleOutput(restoreConsole_);
    }
    // The registered listener holds this object's address and id_ belongs to that one
    // registration, so a copy would receive no lines and would remove the listener a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Hands out a copy, so the caller can walk it without the lock while new lines arrive.
    std::vector<Line> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // True when some line's text contains `part`.
    bool Contains(std::string_view part) const {
        // An empty `part` is found in any text, so the result is then true as soon as one line is
        // recorded.
        std::lock_guard lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const Line& l) { return l.text.find(part) != std::string::npos; });
    }
    bool Contains(std::string_view part, LogType type) const {
        std::lock_guard lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) {
            return l.type == type && l.text.find(part) != std::string::npos;
        });
    }
    int Count(LogType type) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(
            std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.type == type; }));
    }
    size_t size() const {
        std::lock_guard lock(mutex_);
        return lines_.size();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int id_ = 0;
    bool restoreConsole_;
};

}  // namespace engine
