/*
 * Turns script text into a list of entries and plays that list on a session. Parse reads the
 * lines, ParseEntry sorts each by its first word and compiles the pattern of an :expect, and Run
 * takes the entries in order and stops at the first that fails. Each entry carries its source text
 * and line number from parsing to running, so that Where can name it in an error from either
 * stage.
 */
#include "Apps/gm-client/GmScript.h"

#include <utf8.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <thread>

#include "Apps/gm-client/GmSession.h"
#include "TessorCode/GM/WebGMJson.h"

using Tessor::WebGMJson;

namespace {

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// A whole text that is a finite number of seconds, not negative.
bool ParseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The end check refuses trailing text, so "5s" fails, and isfinite refuses "inf" and "nan",
    // which strtod accepts.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

// "line 3 (:wait x)" for messages; invalid bytes are shown as U+FFFD.
std::string Where(const GmScriptEntry& e) {
    std::string shown;
    utf8::replace_invalid(e.source.begin(), e.source.end(), std::back_inserter(shown));
    if (e.line == 0) return shown;
    return e.script + ": line " + std::to_string(e.line) + " (" + shown + ")";
}

// Accepts the name only as a whole word: ":say hi" leaves "hi" in rest and a bare ":say" leaves it
// empty, while ":sayhi" is refused and ends up as an unknown directive.
bool Directive(const std::string& body, const std::string& name, std::string& rest) {
    if (body.rfind(name, 0) != 0) return false;
    if (body.size() == name.size()) {
        rest.clear();
        return true;
    }
    if (body[name.size()] != ' ' && body[name.size()] != '\t') return false;
    rest = Trim(body.substr(name.size()));
    return true;
}

// Fills `e` from its source line; false with the reason.
bool ParseEntry(GmScriptEntry& e, std::string& why) {
    const std::string& line = e.source;
    // Parse skips blank lines, so there is a first character to read.
    if (line[0] != ':') {
        e.kind = GmScriptEntry::Kind::Command;
        e.text = line;
        return true;
    }
    std::string rest;
    // rest is trimmed, so the text is cut from the line itself: ":say  hi" with two blanks sends "
    // hi".
    if (Directive(line, ":say", rest)) {
        e.kind = GmScriptEntry::Kind::Say;
        // The text as written after ":say ", blanks inside kept.
        e.text = line.size() > 5 ? line.substr(5) : "";
        return true;
    }
    if (Directive(line, ":log", rest)) {
        if (!rest.empty()) {
            why = ":log takes nothing after it";
            return false;
        }
        e.kind = GmScriptEntry::Kind::Log;
        return true;
    }
    if (Directive(line, ":wait", rest)) {
        e.kind = GmScriptEntry::Kind::Wait;
        if (!ParseSeconds(rest, e.seconds)) {
            why = ":wait needs a number of seconds, 0 or more";
            return false;
        }
        return true;
    }
    if (Directive(line, ":expect", rest)) {
        e.kind = GmScriptEntry::Kind::Expect;
        e.seconds = GmScript::DefaultExpectSeconds;
        // A last word that is a number of seconds is the time limit.
        const size_t blank = rest.find_last_of(" \t");
        // ":expect ready 10" searches for "ready" for up to 10 s. ":expect 10" has no blank, so 10
        // is the pattern and the default limit holds. A pattern ending in a blank and a number
        // needs a limit after it, as in ":expect level 3 5".
        double seconds = 0;
        if (blank != std::string::npos && ParseSeconds(rest.substr(blank + 1), seconds)) {
            e.seconds = seconds;
            rest = Trim(rest.substr(0, blank));
        }
        if (rest.empty()) {
            why = ":expect needs a regular expression";
            return false;
        }
        e.text = rest;
        std::string patternError;
        if (!e.pattern.Compile(rest, patternError)) {
            why = "invalid regular expression: " + patternError;
            return false;
        }
        return true;
    }
    why = "unknown directive (:say TEXT, :log, :wait S, :expect REGEX [S])";
    return false;
}

}  // namespace

bool GmScript::Parse(std::istream& in, const std::string& name, std::vector<GmScriptEntry>& entries,
                     std::string& error) {
    entries.clear();
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // getline leaves the CR of a CRLF line end, which Trim does not remove and which would go
        // out with a command.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        GmScriptEntry e;
        e.script = name;
        e.line = number;
        e.source = raw;
        // Checked before comments are skipped, so a bad byte in a comment fails the script too.
        if (!utf8::is_valid(raw.begin(), raw.end())) {
            error = Where(e) + ": not valid UTF-8";
            return false;
        }
        const std::string body = Trim(raw);
        if (body.empty() || body[0] == '#') continue;
        e.source = body;
        std::string why;
        if (!ParseEntry(e, why)) {
            error = Where(e) + ": " + why;
            return false;
        }
        entries.push_back(std::move(e));
    }
    // The loop also ends on a read error; without this check a script cut short would pass as
    // complete.
    if (in.bad()) {
        error = name + ": the script could not be read";
        return false;
    }
    return true;
}

// Leaves seconds at 0 and the pattern uncompiled: a Wait needs its seconds set by the caller, and
// an Expect made here would match no line.
GmScriptEntry GmScript::Option(GmScriptEntry::Kind kind, const std::string& source, const std::string& text) {
    GmScriptEntry e;
    e.kind = kind;
    e.source = source;
    e.text = text;
    return e;
}

bool GmScript::Run(GmSession& session, const std::vector<GmScriptEntry>& entries, std::string& error) {
    for (const GmScriptEntry& e : entries) {
        bool sent = true;
        switch (e.kind) {
            case GmScriptEntry::Kind::Command:
                sent = session.Send(WebGMJson::RunCode, e.text);
                break;
            case GmScriptEntry::Kind::Say:
                sent = session.Send(WebGMJson::Say, e.text);
                break;
            case GmScriptEntry::Kind::Log:
                sent = session.Send(WebGMJson::SwitchLog, "");
                break;
            case GmScriptEntry::Kind::Wait:
                // The reader thread keeps queueing lines during the sleep, so a later :expect can
                // still match one that came now.
                std::this_thread::sleep_for(std::chrono::duration<double>(e.seconds));
                break;
            case GmScriptEntry::Kind::Expect: {
                std::string searchError;
                const auto r = session.WaitForLine(
                    // Too complex for a line: it does not match (the reason is kept).
                    [&](const std::string& line) { return e.pattern.Search(line, searchError); }, e.seconds);
                // Leaves the switch with sent still true, so the run goes on to the next entry.
                if (r == GmSession::WaitResult::Matched) break;
                char limit[32];
                std::snprintf(limit, sizeof limit, "%g", e.seconds);
                error = Where(e) + ": " +
                        (r == GmSession::WaitResult::Closed
                             ? std::string("the game closed the connection before a line matched")
                             : "no forwarded line matched within " + std::string(limit) + " s") +
                        (searchError.empty() ? "" : " (matching failed on a line: " + searchError + ")");
                return false;
            }
        }
        if (!sent) {
            error = Where(e) + ": the message could not be sent";
            return false;
        }
    }
    return true;
}
