#pragma once
// Small text helpers shared by the parsers of tables, line records and the
// command runner.
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// The parts of `s` between each `sep`, empty parts included; no quoting.
std::vector<std::string> Split(const std::string& s, char sep);

// The lines of a text file's content: a leading UTF-8 byte-order mark dropped, the
// text split at "\n", a "\r" that ends a line dropped. A final "\n" ends the last
// line (it does not start an empty one); empty lines between are kept. The views
// point into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

// Calls `line(view)` for each line as SplitLines gives them, without a list.
template <typename Fn>
void ForEachLine(std::string_view text, Fn&& line) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(start, end - start);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        line(l);
        start = next;
    }
}

// Equal when ASCII letters are compared without case.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace engine::text
