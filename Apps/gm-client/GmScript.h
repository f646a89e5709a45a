#pragma once
// Scripts of GM console entries, one a line:
//   COMMAND          sent as a command line (message 0)
//   :say TEXT        sent as a text (message 5)
//   :log             switches log forwarding (message 1)
//   :wait S          waits S seconds while forwarded lines are printed
//   :expect RE [S]   waits up to S seconds (default 5) for a forwarded line
//                    that RE (Perl-compatible) finds; the script fails when none comes
//   # ...            a comment; blank lines are skipped
#include <istream>
#include <string>
#include <vector>

#include "Apps/gm-client/GmPattern.h"

class GmSession;

struct GmScriptEntry {
    enum class Kind { Command, Say, Log, Wait, Expect };
    Kind kind = Kind::Command;
    std::string script;  // the script's name in messages
    int line = 0;        // 1-based line number in the script; 0 for an option
    std::string source;  // the line as written
    std::string text;    // command or text to send; the pattern of an :expect
    double seconds = 0;
    GmPattern pattern;
};

class GmScript {
public:
    static constexpr double DefaultExpectSeconds = 5.0;

    // Reads every line first, so that a bad line fails the script before
    // anything is sent. False with `error` ("NAME: line N (TEXT): why") on a bad line.
    static bool Parse(std::istream& in, const std::string& name, std::vector<GmScriptEntry>& entries,
                      std::string& error);
    // An entry given as a command-line option (`source` names it in messages).
    static GmScriptEntry Option(GmScriptEntry::Kind kind, const std::string& source, const std::string& text);
    // Runs the entries in order; false with `error` naming the failing line.
    static bool Run(GmSession& session, const std::vector<GmScriptEntry>& entries, std::string& error);
};
