/*
 * Reads animation curves from JSON text through the general value reader and checks both the
 * resulting curve and the reported problems. Each case passes through Read, which parses the text,
 * converts it under the path "/curve" and collects messages in a Problems context. Good input must
 * give sorted keys that evaluate correctly, while bad input must fail with exactly one message
 * naming the faulty place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Math/AnimationCurve.h"
#include "Engine/Serialize/ValueConvert.h"

using namespace engine;
using serialize::Json;

namespace {

struct Problems : serialize::ValueContext {
    std::vector<std::string> lines;
    Object* ResolveRef(const Json&, const rttr::type&, const std::string&) override { return nullptr; }
    Object* ResolveAsset(const std::string&, const rttr::type&, const std::string&) override {
        return nullptr;
    }
    void Problem(const std::string& path, const std::string& message, bool) override {
        lines.push_back(path + ": " + message);
    }
};

// The variant starts as an AnimationCurve so the reader has a value of the right type to fill. On
// failure out keeps its old value.
bool Read(const char* text, AnimationCurve& out, Problems& p) {
    rttr::variant v = AnimationCurve();
    bool ok = serialize::ReadValue(Json::parse(text), v, rttr::type::get<AnimationCurve>(), &p, "/curve");
    if (ok) out = v.get_value<AnimationCurve>();
    return ok;
}

}  // namespace

TEST(CurveFileTest, KeysInEveryFormAreSortedAndEvaluate) {
    Problems p;
    AnimationCurve c;
    // The keys come in array and object form with time 2 before time 0, so c[0].time being 0
    // proves the sort. The slope is (10 - 0) / (2 - 0) = 5, equal to the tangents.
    ASSERT_TRUE(Read(R"({"keys": [[2, 10, 5, 5], {"time": 0, "value": 0, "inTangent": 5, "outTangent": 5}],
                         "postWrapMode": "Loop"})",
                     c, p));
    EXPECT_TRUE(p.lines.empty());
    ASSERT_EQ(c.length(), 2);
    EXPECT_FLOAT_EQ(c[0].time, 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 5.0f);  // straight line: tangents match the slope
    EXPECT_EQ(c.postWrapMode, WrapMode::Loop);
    ASSERT_TRUE(Read("[[0, 1], [1, 1]]", c, p));  // a bare list; smooth tangents
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.0f);
}

TEST(CurveFileTest, BadCurvesGiveOneClearProblem) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"keys": []})", "/curve/keys: a curve needs at least one key"},
        {"[]", "/curve: a curve needs at least one key"},
        {R"({"keys": [[0]]})", "/curve/keys/0: a key is [time, value]"},
        {R"({"keys": [{"value": 1}]})", "/curve/keys/0: a key needs \"time\" and \"value\""},
        {R"({"points": [[0, 1]]})", "/curve: a curve needs \"keys\""},
        {"3", "/curve: expected a curve"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Problems p;
        AnimationCurve c;
        EXPECT_FALSE(Read(k.text, c, p));
        ASSERT_EQ(p.lines.size(), 1u);
        // rfind from position 0 is a prefix test, so a message may carry more detail after the
        // expected text.
        EXPECT_EQ(p.lines[0].rfind(k.message, 0), 0u) << p.lines[0];
    }
}
