#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/LogCapture.h"

using namespace engine;

namespace {
int CountLines(const LogCapture& log, std::string_view part) {
    int n = 0;
    for (auto& l : log.lines())
        if (l.text.find(part) != std::string::npos) ++n;
    return n;
}
}  // namespace

TEST(CallOutTest, ACallbackThatClearsItsOwnSlotKeepsItsClosure) {
    std::function<void()> slot;
    std::string seen;
    std::string label(64, 'x');  // long enough to live on the heap inside the closure
    slot = [&slot, &seen, label] {
        slot = nullptr;  // frees the stored closure
        seen = label;    // the copy being run still has it
    };
    EXPECT_TRUE(CallOut::Run("Test.Slot", slot));
    EXPECT_EQ(seen, label);
    EXPECT_FALSE(slot);
}

TEST(CallOutTest, AnEmptyCallbackRunsNothingAndLogsNothing) {
    LogCapture log(true);
    std::function<void(int)> none;
    void (*nothing)() = nullptr;
    EXPECT_TRUE(CallOut::Run("TextRoll.onNodeOne", none, 1));
    EXPECT_TRUE(CallOut::Invoke("Test.Pointer", nothing));
    EXPECT_TRUE(log.lines().empty());
}

TEST(CallOutTest, EveryThrownValueIsLoggedOnceWithItsOwnerAndTheCallerGoesOn) {
    LogCapture log(true);
    EXPECT_FALSE(CallOut::Run("Timer.onComplete", [] { throw std::runtime_error("boom"); }));
    EXPECT_FALSE(CallOut::Run("Timer.onUpdate", [] { throw 42; }));
    EXPECT_TRUE(CallOut::Run(
        "Timer.onUpdate", [](int) {}, 3));
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].type, LogType::Exception);
    EXPECT_NE(lines[0].text.find("Timer.onComplete: "), std::string::npos);
    EXPECT_NE(lines[0].text.find("boom"), std::string::npos);
    EXPECT_EQ(lines[1].type, LogType::Exception);
    EXPECT_NE(lines[1].text.find("Timer.onUpdate: "), std::string::npos);
}

TEST(CallOutTest, ARunawayChainIsStoppedWithOneErrorLine) {
    LogCapture log(true);
    CallOutList<int> list("Test.List");
    int calls = 0, maxDepth = 0;
    list.Add([&](int depth) {
        ++calls;
        maxDepth = std::max(maxDepth, depth);
        list.Invoke(depth + 1);  // calls back in without end
        list.Invoke(depth + 1);  // and again once it was refused: refused too
    });
    EXPECT_TRUE(list.Invoke(1));
    EXPECT_EQ(maxDepth, kMaxCallOutDepth);
    EXPECT_EQ(calls, kMaxCallOutDepth);
    EXPECT_EQ(CountLines(log, "Test.List: callbacks re-entered it more than 32 deep"), 1);
    // The list is usable afterwards and reports a new chain again.
    calls = 0;
    EXPECT_TRUE(list.Invoke(1));
    EXPECT_EQ(calls, kMaxCallOutDepth);
    EXPECT_EQ(CountLines(log, "re-entered"), 2);
}

TEST(CallOutTest, AListRunsASnapshotAddedRemovedAndClearedDuringAPass) {
    CallOutList<> list("Test.List");
    std::string order;
    int idB = 0, idC = 0;
    list.Add([&] {
        order += "a";
        list.Remove(idB);                 // removed during the pass: not run
        list.Add([&] { order += "n"; });  // added during the pass: next pass
    });
    idB = list.Add([&] { order += "b"; });
    idC = list.Add([&] {
        order += "c";
        list.Remove(idC);  // removes itself: its closure keeps running
        order += "!";
    });
    list.Add([&] { throw std::logic_error("x"); });
    list.Add([&] { order += "d"; });
    {
        LogCapture log(true);
        list.Invoke();
        EXPECT_EQ(CountLines(log, "Test.List: std::logic_error: x"), 1);
    }
    EXPECT_EQ(order, "ac!d");
    order.clear();
    list.Add([&] { list.Clear(); });
    LogCapture log(true);
    list.Invoke();
    EXPECT_EQ(order, "adn");  // the entry added by the first pass runs now
    EXPECT_TRUE(list.empty());
}

// The example of docs/engine.md.
TEST(CallOutTest, DocsExample) {
    LogCapture log(true);
    engine::CallOutList<int> onScore("Score.onChanged");
    int total = 0;
    onScore.Add([&](int v) { total += v; });
    onScore.Add([](int) { throw 7; });  // logged once, with its owner
    onScore.Add([&](int v) { total += 10 * v; });
    onScore.Invoke(2);  // total == 22
    EXPECT_EQ(total, 22);
    EXPECT_EQ(CountLines(log, "Score.onChanged: a thrown value that is not an exception"), 1);
}
