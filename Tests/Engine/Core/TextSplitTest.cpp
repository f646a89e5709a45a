#include "Engine/Core/TextSplit.h"

#include <gtest/gtest.h>

// The lines of a file's text: the one splitting the tables, the line records,
// the table compiler and the bundle versions share.
TEST(TextSplit, LinesDropTheMarkAndLineEnds) {
    using V = std::vector<std::string_view>;
    struct Case {
        std::string_view text;
        V lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"\n", {""}},
        {"\xEF\xBB\xBF"
         "a\r\n\nb\r",
         {"a", "", "b"}},
        {"a\rb\n\r\n", {"a\rb", ""}},
        {"x\xEF\xBB\xBF\n\xEF\xBB\xBFy", {"x\xEF\xBB\xBF", "\xEF\xBB\xBFy"}},  // only a leading mark goes
    };
    for (const auto& c : cases) EXPECT_EQ(engine::text::SplitLines(c.text), c.lines) << c.text;
}
