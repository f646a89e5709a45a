#pragma once
// An :expect pattern: a Perl-compatible regular expression (PCRE2) matched
// against the bytes of a forwarded line. The lines come from the game, of any
// length: PCRE2 keeps its backtracking on the heap, within set limits, where a
// std::regex recursed once per character of the line.
#include <memory>
#include <string>

struct GmPatternCode;

class GmPattern {
public:
    GmPattern() = default;
    // False with `error` set when `pattern` is not a valid expression.
    bool Compile(const std::string& pattern, std::string& error);
    // Whether the pattern finds a match in `line`; false (and `error` set) when
    // the match needs more work than the limits allow.
    bool Search(const std::string& line, std::string& error) const;

private:
    std::shared_ptr<GmPatternCode> code_;
};
