/*
 * Logs what a callback threw, or a dispatcher's runaway re-entry, under the name the caller
 * passed.
 */
#include "Engine/Core/CallOut.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/StackTrace.h"

namespace engine {

void CallOut::ReportException(std::string_view owner, const std::exception& e) {
    std::string text(owner);
    if (!text.empty()) text += ": ";
    text += Log::ExceptionText(e);
    // Inside a catch block the stack is already unwound, so the trace shows the catching side, not
    // the throw.
    Log::Write(LogType::Exception, text, FormatStackTrace(CaptureStackFrames(1)));
}

void CallOut::ReportUnknown(std::string_view owner) {
    std::string text(owner);
    if (!text.empty()) text += ": ";
    text += "a thrown value that is not an exception";
    Log::Write(LogType::Exception, text, FormatStackTrace(CaptureStackFrames(1)));
}

// The scope sets `reported` first, so a log listener that re-enters the dispatcher is refused
// without a second line.
void CallOutScope::ReportRunaway(std::string_view dispatcher) {
    Log::Error(std::string(dispatcher) + ": callbacks re-entered it more than " +
               std::to_string(kMaxCallOutDepth) + " deep; the chain is stopped");
}

}  // namespace engine
