/*
 * Exercises the static Log functions: what listeners receive, what reaches stderr, and how traces
 * and exception names are built. Listeners and the console switch are shared by the whole process.
 * Tests that add a lambda therefore keep its id and remove it before the locals it captures go out
 * of scope. LogCapture objects collect the delivered lines for later checks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "Engine/Core/Log.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/StackTrace.h"

using namespace engine;

namespace tank_log_probe {
// Lives in a named namespace so that its qualified name can be predicted exactly in the exception
// line.
struct ProbeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct Reporter {
    // Kept out of line so that it has a stack frame of its own, which must come first in the
    // trace.
    __attribute__((noinline)) static void ReportFailure() { Log::Error("probe failed"); }
};
}  // namespace tank_log_probe

TEST(LogTest, EveryListenerGetsEveryLineInOrderWithItsType) {
    LogCapture a(true), b;
    Log::Info("one");
    Log::Warning("two");
    Log::Error("three");
    Log::Assertion("four");
    Log::Write(LogType::Exception, "five");
    for (const LogCapture* c : {&a, &b}) {
        auto lines = c->lines();
        // Stops the test on a wrong count, since the lines are indexed below.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0].text, "one");
        EXPECT_EQ(lines[0].type, LogType::Log);
        EXPECT_EQ(lines[1].type, LogType::Warning);
        EXPECT_EQ(lines[2].text, "three");
        EXPECT_EQ(lines[2].type, LogType::Error);
        EXPECT_EQ(lines[3].type, LogType::Assert);
        EXPECT_EQ(lines[4].type, LogType::Exception);
    }
    EXPECT_EQ(a.Count(LogType::Warning), 1);
    // Contains looks for part of a line, here "thr" in "three", and the type has to match as well.
    EXPECT_TRUE(a.Contains("thr", LogType::Error));
    EXPECT_FALSE(a.Contains("thr", LogType::Log));
}

TEST(LogTest, RemovedListenerGetsNothingMore) {
    LogCapture quiet(true);
    int calls = 0;
    int id = Log::AddListener([&](const std::string&, const std::string&, LogType) { ++calls; });
    Log::Info("a");
    Log::RemoveListener(id);
    Log::Info("b");
    EXPECT_EQ(calls, 1);
    Log::RemoveListener(id);  // twice is harmless
    Log::RemoveListener(12345);
}

TEST(LogTest, ListenersAddedOrRemovedDuringDeliveryAreSafe) {
    LogCapture quiet(true);
    std::vector<std::string> seenByLate, seenByVictim, seenBySelfRemover;
    // The ids are declared ahead of the lambdas, which capture them by reference and read them
    // only during delivery. The changer is created before victimId has its value.
    int lateId = 0, victimId = 0, selfId = 0;
    bool added = false;
    // Registered before the victim, so its removal takes effect while "first" is still on its way
    // to the later listeners.
    int changer = Log::AddListener([&](const std::string& text, const std::string&, LogType) {
        if (text == "first") {
            Log::RemoveListener(victimId);
            if (!added) {
                added = true;
                // A listener added during a delivery must not get the line being delivered; it
                // starts with "second".
                lateId = Log::AddListener(
                    [&](const std::string& t, const std::string&, LogType) { seenByLate.push_back(t); });
            }
        }
    });
    victimId = Log::AddListener(
        [&](const std::string& t, const std::string&, LogType) { seenByVictim.push_back(t); });
    selfId = Log::AddListener([&](const std::string& t, const std::string&, LogType) {
        seenBySelfRemover.push_back(t);
        // The listener removes itself while it is running, so its own captures must stay usable
        // until it returns.
        Log::RemoveListener(selfId);
    });
    Log::Info("first");
    Log::Info("second");
    EXPECT_TRUE(seenByVictim.empty());  // removed before its turn on the first line
    EXPECT_EQ(seenBySelfRemover, std::vector<std::string>{"first"});
    EXPECT_EQ(seenByLate, std::vector<std::string>{"second"});  // added during "first"
    // The victim and the self-remover are already gone; these two are what is left.
    Log::RemoveListener(changer);
    Log::RemoveListener(lateId);
}

TEST(LogTest, LineLoggedInsideAListenerGoesToConsoleOnly) {
    LogCapture capture(true);
    int depth = 0, maxDepth = 0;
    // Counts how deeply it is nested. A maximum of 1 shows that the line it logs is not handed
    // back to listeners.
    int id = Log::AddListener([&](const std::string& text, const std::string&, LogType) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        Log::Error("echo of " + text);  // would recurse for ever if delivered
        --depth;
    });
    Log::SetConsoleOutput(true);
    testing::internal::CaptureStderr();
    Log::Info("outer");
    std::string err = testing::internal::GetCapturedStderr();
    Log::SetConsoleOutput(false);
    Log::RemoveListener(id);
    EXPECT_EQ(maxDepth, 1);
    // The other listener sees only "outer" too: the inner line is withheld from all listeners, not
    // just from the one that wrote it.
    EXPECT_EQ(capture.size(), 1u);
    EXPECT_FALSE(capture.Contains("echo of"));
    EXPECT_NE(err.find("[I] outer\n"), std::string::npos);
    EXPECT_NE(err.find("[E] echo of outer\n"), std::string::npos);
}

TEST(LogTest, ThrowingListenerDoesNotStopOthers) {
    LogCapture quiet(true);
    int id = Log::AddListener(
        [](const std::string&, const std::string&, LogType) { throw std::runtime_error("listener broke"); });
    // Registered after the throwing listener, so the line has to get past the exception to arrive
    // here.
    LogCapture after;
    EXPECT_NO_THROW(Log::Info("still delivered"));
    EXPECT_TRUE(after.Contains("still delivered"));
    Log::RemoveListener(id);
}

TEST(LogTest, ConsoleSinkTagsLinesAndCanBeSwitchedOff) {
    // The switch is process-wide, so its old state is put back for later tests.
    bool before = Log::consoleOutput();
    Log::SetConsoleOutput(true);
    testing::internal::CaptureStderr();
    Log::Info("i-line");
    Log::Warning("w-line");
    Log::Error("e-line");
    Log::SetConsoleOutput(false);
    // Logged while stderr is still being captured; otherwise its absence would prove nothing.
    Log::Info("hidden-line");
    std::string err = testing::internal::GetCapturedStderr();
    Log::SetConsoleOutput(before);
    EXPECT_NE(err.find("[I] i-line\n"), std::string::npos);
    EXPECT_NE(err.find("[W] w-line\n"), std::string::npos);
    EXPECT_NE(err.find("[E] e-line\n"), std::string::npos);
    EXPECT_EQ(err.find("hidden-line"), std::string::npos);
}

TEST(LogTest, ErrorTraceStartsAtTheCallerAndInfoHasNone) {
#ifdef __OPTIMIZE__
    GTEST_SKIP() << "optimised builds fold tail calls out of the stack";
#endif
    LogCapture capture(true);
    tank_log_probe::Reporter::ReportFailure();
    Log::Info("plain");
    // Passes an empty trace explicitly, unlike Log::Error, which collects one itself.
    Log::Write(LogType::Error, "given", "");
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    const std::string& trace = lines[0].trace;
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(trace.rfind("tank_log_probe.Reporter:ReportFailure ()\n", 0), 0u) << trace;
    EXPECT_NE(trace.find("LogTest_ErrorTraceStartsAtTheCallerAndInfoHasNone_Test:TestBody ()"),
              std::string::npos)
        << trace;
    // The logger's own frames are cut off, so that the trace begins with the code that reported
    // the error.
    EXPECT_EQ(trace.find("engine.Log:"), std::string::npos) << trace;
    EXPECT_TRUE(lines[1].trace.empty());
    EXPECT_TRUE(lines[2].trace.empty());  // Write keeps an empty trace empty
}

TEST(LogTest, ExceptionLineNamesTheDynamicType) {
    LogCapture capture(true);
    try {
        // Thrown as ProbeError but caught as std::exception, so the name in the line has to come
        // from the runtime type.
        throw tank_log_probe::ProbeError("boom");
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
    Log::Exception(std::out_of_range("range"), "given trace\n");
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    // Exception names keep "::" between scopes, whereas trace lines use dots.
    EXPECT_EQ(lines[0].text, "tank_log_probe::ProbeError: boom");
    EXPECT_EQ(lines[0].type, LogType::Exception);
#ifndef __OPTIMIZE__
    EXPECT_NE(lines[0].trace.find("TestBody ()"), std::string::npos);
#endif
    EXPECT_FALSE(lines[0].trace.empty());
    EXPECT_EQ(lines[1].text, "std::out_of_range: range");
    EXPECT_EQ(lines[1].trace, "given trace\n");
}

TEST(LogTest, LinesFromSeveralThreadsAreDeliveredOneAtATime) {
    LogCapture quiet(true);
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::atomic<int> count{0};
    int id = Log::AddListener([&](const std::string&, const std::string&, LogType) {
        // fetch_add returns the earlier value, so anything but 0 means another thread is already
        // inside the listener. The yield below widens the window for such an overlap.
        if (inside.fetch_add(1) != 0) overlapped = true;
        std::this_thread::yield();
        count++;
        inside.fetch_sub(1);
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) Log::Warning("w");
        });
    // The count is final only when all writers have finished: 4 threads with 200 lines each make
    // 800.
    for (auto& th : threads) th.join();
    Log::RemoveListener(id);
    EXPECT_EQ(count.load(), 800);
    EXPECT_FALSE(overlapped.load());
}
