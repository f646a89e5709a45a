/*
 * Implements the splitting helpers and an ASCII case-insensitive comparison; Split copies its
 * parts, while SplitLines collects the views handed out by ForEachLine.
 */
#include "Engine/Core/TextSplit.h"

namespace engine::text {

// "a,,b" gives "a", "", "b", and an empty input gives one empty part.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        if (p == std::string::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        // After a trailing separator start equals the size, where substr is still valid and yields
        // the last empty part.
        out.push_back(s.substr(start, p - start));
        start = p + 1;
    }
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> out;
    ForEachLine(text, [&](std::string_view line) { out.push_back(line); });
    return out;
}

// Bytes outside A-Z must match exactly, so accented UTF-8 letters keep their case.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace engine::text
