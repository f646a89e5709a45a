// What the debug reporter records and measures: no server needed (these run in
// the browser build too).
#include <gtest/gtest.h>

#include <stdexcept>

#include "Engine/Core/PlayerLoop.h"
#include "TessorCode/Debug/VxDebug.h"
#include "Tests/Support/EngineTest.h"

using namespace Tessor;
using engine::Log;
using engine::LogType;

namespace {

// The recorder's switches, list and address are static, so each test starts with them off or empty
// and then makes sure the log hook is in place.
class VxDebugRecordTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        VxDebug::recordLog = VxDebug::recordError = VxDebug::recordWarning = false;
        VxDebug::mLogList.clear();
        VxDebug::url.clear();
        VxDebug::mIsSendServer = false;
        VxDebug::errorRepetion.clear();
        // The start-up hook installs the hook once the first scene has loaded.
        engine::PlayerLoop::NotifySceneLoaded();
    }
    // With sending off and the address empty, errors logged during the base teardown or by later
    // tests are not posted.
    void TearDown() override {
        VxDebug::mIsSendServer = false;
        VxDebug::url.clear();
        EngineTest::TearDown();
    }
};

}  // namespace

TEST_F(VxDebugRecordTest, StartupHookInstallsTheHookOnce) {
    EXPECT_TRUE(VxDebug::isInit);
    VxDebug::recordLog = true;
    // A second listener would record the line twice and give two entries instead of one.
    VxDebug::Init();  // again: no second listener
    Log::Info("one");
    EXPECT_EQ(VxDebug::mLogList, std::vector<std::string>{"one"});
}

TEST_F(VxDebugRecordTest, RecordsOnlyTheChosenKinds) {
    struct Case {
        bool log, error, warning;
        std::vector<std::string> expected;
    };
    for (const Case& c : std::vector<Case>{{false, false, false, {}},
                                           {false, true, false, {"e"}},
                                           {true, false, false, {"i"}},
                                           {false, false, true, {"w"}},
                                           {true, true, true, {"i", "w", "e"}}}) {
        VxDebug::mLogList.clear();
        VxDebug::recordLog = c.log;
        VxDebug::recordError = c.error;
        VxDebug::recordWarning = c.warning;
        // Lines from the previous case must go, or the lookup below would match the same text
        // several times.
        log->Clear();
        VxDebug::Log("i");
        VxDebug::LogWarning("w");
        VxDebug::LogError("e");
        // Assertions and exceptions stay out of the record even in the case where the three
        // switches are on.
        Log::Assertion("a");
        Log::Exception(std::runtime_error("x"));
        auto lines = log->lines();
        // Each entry is the text immediately followed by its stack trace.
        std::vector<std::string> expected;
        // The trace depends on the call stack, so the expected entry is put together from the
        // captured log line. Matches are collected in logging order: i, w, e.
        for (const auto& want : c.expected)
            for (const auto& l : lines)
                if (l.text == want) expected.push_back(l.text + l.trace);
        EXPECT_EQ(VxDebug::mLogList, expected);
    }
}

TEST_F(VxDebugRecordTest, StopwatchLogsLabelAndSeconds) {
    VxDebug::BeginTimer("load");
    // Four steps of 0.25 s make exactly one second, printed as "1" without decimals.
    Step(4, 0.25f);
    log->Clear();
    VxDebug::EndTimer();
    VxDebug::EndTimer();  // not reset: measures from the same start
    auto lines = log->lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "load消耗时间: 1");
    EXPECT_EQ(lines[0].type, LogType::Log);
    EXPECT_EQ(lines[1].text, "load消耗时间: 1");
}

TEST(VxDebugTextTest, Utf16LengthAndFloatText) {
    EXPECT_EQ(VxDebug::Utf16Length("abc"), 3);
    // These two characters take six bytes in UTF-8 but one UTF-16 unit each.
    EXPECT_EQ(VxDebug::Utf16Length("消耗"), 2);
    EXPECT_EQ(VxDebug::Utf16Length("\xF0\x9F\x98\x80"), 2);  // outside the BMP: a surrogate pair
    // A byte that is not valid UTF-8 still counts as one unit.
    EXPECT_EQ(VxDebug::Utf16Length("\xFF"), 1);
    EXPECT_EQ(VxDebug::FormatFloat(0.5f), "0.5");
    EXPECT_EQ(VxDebug::FormatFloat(3.0f), "3");
    // The text is short rather than exact: 0.1f is really slightly more than 0.1, and those digits
    // are not printed.
    EXPECT_EQ(VxDebug::FormatFloat(0.1f), "0.1");
}
