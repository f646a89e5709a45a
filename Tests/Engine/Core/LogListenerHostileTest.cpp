// Log listeners that destroy their hosts, re-enter the log, throw or log themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Log.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace engine;
using engine::test::Hostile;

namespace {

// A component that listens to the log while it exists, as tools do.
class LogListenerHost : public Behaviour {
public:
    std::function<void(LogListenerHost&)> onLine;  // run for each line after counting it
    std::vector<std::string> heard;
    std::vector<std::string>* record = nullptr;  // outlives the host
    // Handle of the registration, needed to remove it again; it is set by Listen.
    int id = 0;
    void Listen() {
        // The closure holds a bare pointer to the host, so the registration must not outlive it;
        // OnDestroy removes it for that reason.
        id = Log::AddListener([this](const std::string& text, const std::string&, LogType) {
            heard.push_back(text);
            if (record) record->push_back(text);
            // Runs a copy, so the closure being executed stays alive on the stack even if the
            // callback destroys the host that holds the original.
            std::function<void(LogListenerHost&)> fn = onLine;
            if (fn) fn(*this);
        });
    }
    void OnDestroy() override { Log::RemoveListener(id); }
};

class LogListenerHostileTest : public engine::test::EngineTest,
                               public ::testing::WithParamInterface<Hostile> {
protected:
    void TearDown() override {
        // Restores the console setting before the base fixture is torn down, because the test
        // switches it on and off.
        Log::SetConsoleOutput(consoleBefore_);
        EngineTest::TearDown();
    }
    // Read when the fixture is constructed, which is before SetUp runs, so it holds the setting
    // from before the test.
    bool consoleBefore_ = Log::consoleOutput();
};

// Three listeners (A, the hostile B, C) told of a line logged outside any frame;
// B acts on that line and then reads its own host.
TEST_P(LogListenerHostileTest, ListenersOfOneLine) {
    const Hostile h = GetParam();
    auto* root = SceneObject::Create("Tools");
    Ref<SceneObject> rootRef(root);
    auto* a = SceneObject::Create("A", root->transform())->AddComponent<LogListenerHost>();
    auto* b = SceneObject::Create("B", root->transform())->AddComponent<LogListenerHost>();
    auto* c = SceneObject::Create("C", root->transform())->AddComponent<LogListenerHost>();
    Ref<LogListenerHost> aRef(a), bRef(b), cRef(c);
    // These live in the test and not in the hosts, so what each listener heard can be checked
    // after its host is destroyed.
    std::vector<std::string> heardA, heardB, heardC;
    a->record = &heardA;
    b->record = &heardB;
    c->record = &heardC;
    for (LogListenerHost* x : {a, b, c}) x->Listen();
    std::vector<std::string> added, seen;
    int addedId = 0;
    const std::string label(64, 'l');
    b->onLine = [&, label](LogListenerHost& self) {
        // The line was counted just before this call, so size 1 means the first line. On the
        // second line B only records, and the hostile act is not repeated.
        if (self.heard.size() == 1) {
            switch (h) {
                case Hostile::DestroyHost:
                    Object::DestroyImmediate(root);
                    break;
                case Hostile::DestroySelf:
                    Object::DestroyImmediate(self.gameObject());
                    break;
                case Hostile::DestroyNext:
                    Object::DestroyImmediate(c->gameObject());
                    break;
                case Hostile::ReenterAdd:
                case Hostile::ReplaceSelf:
                    // Replacing is removing its own registration while it runs and then adding
                    // another; the plain add keeps both.
                    if (h == Hostile::ReplaceSelf) Log::RemoveListener(self.id);
                    addedId = Log::AddListener(
                        [&](const std::string& text, const std::string&, LogType) { added.push_back(text); });
                    break;
                case Hostile::ReenterRemove:
                    Log::RemoveListener(self.id);
                    break;
                case Hostile::ReenterClear:
                    for (LogListenerHost* x : {a, b, c}) Log::RemoveListener(x->id);
                    break;
                case Hostile::Recurse:
                    // Logs from inside a listener. The line must not come back to the listeners,
                    // which the lists of lines heard confirm below.
                    Log::Error("echo from a listener");
                    break;
                default:
                    // Reached by the two throwing cases, which leave the closure here, and by
                    // None, which goes on as the baseline.
                    engine::test::ThrowIfAsked(h);
            }
        }
        seen.push_back(label + self.heard.back());  // its host and closure are still whole
    };
    // The console is on for this one line and captured, because errors raised inside a listener
    // can be observed only there.
    Log::SetConsoleOutput(true);
    testing::internal::CaptureStderr();
    Log::Info("first");
    const std::string console = testing::internal::GetCapturedStderr();
    Log::SetConsoleOutput(false);

    const std::vector<std::string> first{"first"}, none;
    // A throw leaves the closure before it records what it saw, so this check is for the other
    // cases.
    if (!engine::test::Throws(h)) {
        EXPECT_EQ(seen, std::vector<std::string>{label + "first"});
    }
    EXPECT_EQ(heardA, first);
    EXPECT_EQ(heardB, first);
    // C comes after B, so if B destroys or removes it during the line, C must miss that same line.
    const bool cGone = h == Hostile::DestroyHost || h == Hostile::DestroyNext || h == Hostile::ReenterClear;
    EXPECT_EQ(heardC, cGone ? none : first);
    EXPECT_TRUE(added.empty());  // added during the line: hears the next one
    // A throw is one line on the console (lines from inside a listener go
    // nowhere else), and the others were told.
    auto count = [&](const std::string& part) {
        size_t n = 0;
        // Moves on one character after each match, so repeated messages are counted one by one and
        // a duplicate report would fail the checks for 1.
        for (size_t at = console.find(part); at != std::string::npos; at = console.find(part, at + 1)) ++n;
        return n;
    };
    if (h == Hostile::ThrowStd) {
        EXPECT_EQ(count("[E] Log listener: std::runtime_error: hostile callback\n"), 1u);
    }
    if (h == Hostile::ThrowOther) {
        EXPECT_EQ(count("[E] Log listener: a thrown value that is not an exception\n"), 1u);
    }
    if (h == Hostile::Recurse) {
        EXPECT_EQ(count("[E] echo from a listener\n"), 1u);
        // The nested line reached the console but not the log capture of the fixture.
        EXPECT_FALSE(log->Contains("echo from a listener"));
    }

    // Still usable: the next line reaches every listener left, once.
    Log::Info("second");
    const std::vector<std::string> both{"first", "second"};
    // Throwing or recursing does not cost B its registration, so in those cases it hears the
    // second line too.
    const bool bRemoved = h == Hostile::ReenterRemove || h == Hostile::ReenterClear ||
                          h == Hostile::ReplaceSelf || h == Hostile::DestroySelf || h == Hostile::DestroyHost;
    // A had its first line before B acted; it loses the second one only when B destroyed the
    // common root or removed all three listeners.
    EXPECT_EQ(heardA, h == Hostile::ReenterClear || h == Hostile::DestroyHost ? first : both);
    EXPECT_EQ(heardB, bRemoved ? first : both);
    EXPECT_EQ(heardC, cGone ? none : both);
    const bool adds = h == Hostile::ReenterAdd || h == Hostile::ReplaceSelf;
    EXPECT_EQ(added, adds ? std::vector<std::string>{"second"} : std::vector<std::string>{});
    EXPECT_TRUE(log->Contains("second"));
    // The added listener writes to a local vector by reference, so it has to go before the test
    // returns.
    if (addedId) Log::RemoveListener(addedId);
    // Destroys the hosts that are left, and with them their registrations, while the vectors they
    // record into still exist. With DestroyHost the root is already gone.
    engine::test::DestroyNowIfAlive(rootRef);
}

INSTANTIATE_TEST_SUITE_P(Hostile, LogListenerHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::DestroySelf,
                                           Hostile::DestroyNext, Hostile::ReenterAdd, Hostile::ReenterRemove,
                                           Hostile::ReenterClear, Hostile::ReplaceSelf, Hostile::ThrowStd,
                                           Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);

}  // namespace
