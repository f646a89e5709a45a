/*
 * Keeps the JSON examples in the documentation loadable: it cuts the fenced blocks out of the
 * Markdown files and loads each as a scene template, accepting neither errors nor warnings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Engine/Serialize/SceneFile.h"
#include "Tests/Support/EngineTest.h"

namespace {

// Returns the blocks that follow the first occurrence of `after`. An empty `after` matches at
// position 0 and so takes the whole file; a heading that is not found, or a file that cannot be
// read, gives an empty list.
std::vector<std::string> JsonBlocks(const std::string& file, const std::string& after) {
    std::ifstream in(std::string(TANK_SOURCE_DIR) + "/" + file);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    std::vector<std::string> out;
    size_t at = text.find(after);
    while (at != std::string::npos && (at = text.find("```json\n", at)) != std::string::npos) {
        // The opening fence with its newline is 8 characters long, so the block's text starts at
        // at + 8.
        size_t end = text.find("```\n", at + 8);
        out.push_back(text.substr(at + 8, end - at - 8));
        at = end;
    }
    return out;
}

class DocExamplesTest : public engine::test::EngineTest {};

}  // namespace

// The template examples of the effects and hooks documentation load cleanly.
TEST_F(DocExamplesTest, EffectAndHookTemplatesLoad) {
    auto blocks = JsonBlocks("docs/effects.md", "");
    auto more = JsonBlocks("docs/scene-format.md", "## Layers, curves and animator state hooks");
    blocks.insert(blocks.end(), more.begin(), more.end());
    // Guards against a loop over nothing, which would pass if a heading or file were renamed.
    ASSERT_EQ(blocks.size(), 2u);
    for (const std::string& b : blocks) {
        SCOPED_TRACE(b);
        log->Clear();
        engine::SceneObject* tpl = engine::SceneFile::LoadTemplate(b, "doc");
        ASSERT_NE(tpl, nullptr);
        EXPECT_EQ(log->Count(engine::LogType::Error) + log->Count(engine::LogType::Warning), 0);
    }
}
