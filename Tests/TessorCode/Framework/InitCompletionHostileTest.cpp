// The framework root's start-up completions (MaPack.StartInit,
// CheckSystemInit) that destroy the root or the pack's manager, start more
// runs, throw or start their own run again from inside.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TessorCode/Framework/GameFrameWorkMa.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace Tessor;

namespace {
using engine::test::Hostile;

class InitCompletionRoot : public GameFrameWorkMa {
    RTTR_ENABLE(GameFrameWorkMa)
public:
    void OnTessorInit() override {}
};

// A manager that reports ready only when told.
class InitCompletionGateMa : public MaMono<InitCompletionGateMa> {
    RTTR_ENABLE(MaMono<InitCompletionGateMa>)
public:
    bool ready = false;
    bool IsInit() const override { return ready; }
};

class InitCompletionHostileTest : public engine::test::EngineTest,
                                  public ::testing::WithParamInterface<Hostile> {
protected:
    InitCompletionRoot* MakeRoot() {
        rootGo = engine::SceneObject::Create("Root");
        auto* root = rootGo->AddComponent<InitCompletionRoot>();
        Step(1);  // its own start-up completes
        log->Clear();
        return root;
    }
    engine::Ref<engine::SceneObject> rootGo;
};
class CheckSystemInitHostileTest : public InitCompletionHostileTest {};

}  // namespace

// Three runs of one pack waiting on a manager, completing in the same frame
// (A, the hostile B, C); B acts once and then reads its closure.
TEST_P(InitCompletionHostileTest, PackRunsThatCompleteInOneFrame) {
    const Hostile h = GetParam();
    InitCompletionRoot* root = MakeRoot();
    MaHandle gate = root->AddMB<InitCompletionGateMa>("Gate");
    ASSERT_TRUE(gate);
    GameFrameWorkMa::MaPack pack;
    pack.packList.push_back({gate, false});
    int calls[3] = {0, 0, 0}, added = 0;
    const std::string label(64, 'i');
    std::string seen;
    bool acted = false;
    std::function<void()> hostile = [&, label] {
        ++calls[1];
        if (!acted || h == Hostile::Recurse) {
            acted = true;
            switch (h) {
                case Hostile::DestroyHost:
                    engine::test::DestroyNowIfAlive(rootGo);
                    break;
                case Hostile::DestroySelf:  // the pack's own manager
                    engine::Object::DestroyImmediate(InitCompletionGateMa::I()->gameObject());
                    break;
                case Hostile::ReenterAdd:
                    pack.StartInit([&] { ++added; });
                    break;
                case Hostile::Recurse:
                    pack.StartInit(hostile);  // the manager is ready: completes at once, without end
                    break;
                default:
                    engine::test::ThrowIfAsked(h);
            }
        }
        seen = label;  // the running closure is still whole
    };
    pack.StartInit([&] { ++calls[0]; });
    pack.StartInit(hostile);
    pack.StartInit([&] { ++calls[2]; });
    StepSeconds(1.0f, 0.1f);
    EXPECT_EQ(calls[0] + calls[1] + calls[2], 0);  // the manager is not ready yet
    InitCompletionGateMa::I()->ready = true;
    StepSeconds(0.6f, 0.1f);
    if (engine::test::Throws(h)) {
        EXPECT_EQ(log->Count(engine::LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("MaPack.StartInit", engine::LogType::Exception));
    } else {
        EXPECT_EQ(seen, label);
    }
    if (h == Hostile::Recurse) {
        EXPECT_EQ(log->Count(engine::LogType::Error), 1);
        EXPECT_TRUE(log->Contains("re-entered it more than 32 deep"));
        EXPECT_EQ(calls[1], 32);
    } else {
        EXPECT_EQ(log->Count(engine::LogType::Error), 0);
        EXPECT_EQ(calls[1], 1);
    }
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[2], h == Hostile::DestroyHost ? 0 : 1);  // a run stops when its root goes
    EXPECT_EQ(added, h == Hostile::ReenterAdd ? 1 : 0);

    // Still usable: a new run completes once.
    if (rootGo) {
        int later = 0;
        GameFrameWorkMa::MaPack again;
        again.StartInit([&] { ++later; });
        Step(1);
        EXPECT_EQ(later, 1);
    }
    engine::test::DestroyNowIfAlive(rootGo);
}

INSTANTIATE_TEST_SUITE_P(Hostile, InitCompletionHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::DestroySelf,
                                           Hostile::ReenterAdd, Hostile::ThrowStd, Hostile::ThrowOther,
                                           Hostile::Recurse),
                         engine::test::HostileParamName);

// CheckSystemInit called from outside the frame with every manager ready: the
// completion runs at once, acts once and then reads its closure.
TEST_P(CheckSystemInitHostileTest, CompletionOfTheRootsRun) {
    const Hostile h = GetParam();
    InitCompletionRoot* root = MakeRoot();
    int calls = 0, added = 0;
    const std::string label(64, 'r');
    std::string seen;
    bool acted = false;
    std::function<void()> hostile = [&, label] {
        ++calls;
        if (!acted || h == Hostile::Recurse) {
            acted = true;
            switch (h) {
                case Hostile::DestroyHost:
                    engine::test::DestroyNowIfAlive(rootGo);
                    break;
                case Hostile::ReenterAdd:
                    root->CheckSystemInit([&] { ++added; });
                    break;
                case Hostile::Recurse:
                    root->CheckSystemInit(hostile);  // completes at once again, without end
                    break;
                default:
                    engine::test::ThrowIfAsked(h);
            }
        }
        seen = label;
    };
    root->CheckSystemInit(hostile);
    if (engine::test::Throws(h)) {
        EXPECT_EQ(log->Count(engine::LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("GameFrameWorkMa.CheckSystemInit", engine::LogType::Exception));
    } else {
        EXPECT_EQ(seen, label);
    }
    EXPECT_EQ(calls, h == Hostile::Recurse ? 32 : 1);
    EXPECT_EQ(log->Count(engine::LogType::Error), h == Hostile::Recurse ? 1 : 0);
    if (h == Hostile::Recurse) {
        EXPECT_TRUE(log->Contains("re-entered it more than 32 deep"));
    }
    EXPECT_EQ(added, h == Hostile::ReenterAdd ? 1 : 0);
    Step(2);

    // Still usable: another run completes once.
    if (rootGo) {
        int later = 0;
        root->CheckSystemInit([&] { ++later; });
        Step(1);
        EXPECT_EQ(later, 1);
    }
    engine::test::DestroyNowIfAlive(rootGo);
}

INSTANTIATE_TEST_SUITE_P(Hostile, CheckSystemInitHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::ReenterAdd,
                                           Hostile::ThrowStd, Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);
