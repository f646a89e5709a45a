#pragma once
// A warning said once per owner: components that meet a bad setting every
// frame report it the first time and then keep quiet until Reset (the setting
// was mended, so a later fault is news again).
#include <string>

#include "Engine/Core/Log.h"

namespace Tessor {

class WarnOnce {
public:
    // Logs `text` as a warning (or an error) the first time; true when it logged.
    bool Warning(const std::string& text) { return Say(text, false); }
    bool Error(const std::string& text) { return Say(text, true); }
    // True the first time only, for callers that report through their own channel.
    bool First() {
        const bool first = !said_;
        said_ = true;
        return first;
    }
    void Reset() { said_ = false; }
    bool said() const { return said_; }

private:
    bool Say(const std::string& text, bool error) {
        if (said_) return false;
        said_ = true;
        if (error)
            engine::Log::Error(text);
        else
            engine::Log::Warning(text);
        return true;
    }
    bool said_ = false;
};

}  // namespace Tessor
