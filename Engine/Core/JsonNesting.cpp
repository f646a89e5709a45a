/*
 * Scans raw JSON text once, without recursion or validation, for the first bracket opening past
 * the limit.
 */
#include "Engine/Core/JsonNesting.h"

namespace engine {

std::string JsonNestingError(std::string_view text, int limit) {
    int depth = 0, line = 1, column = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
            continue;
        }
        if (inString) {
            // In "a\"[" the escaped quote leaves the string open, so the bracket is not counted.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 2, "[[[" stops at column 3; columns count bytes.
            if (++depth > limit)
                return "nesting deeper than " + std::to_string(limit) + " levels at line " +
                       std::to_string(line) + ", column " + std::to_string(column);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Unmatched closers at depth 0 are skipped, since a negative depth would hide later
            // nesting.
            --depth;
        }
    }
    return {};
}

}  // namespace engine
