#include <gtest/gtest.h>

#include "Engine/Animation/Animator.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {

struct CountingHook : StateMachineBehaviour {
    int enters = 0, updates = 0, exits = 0;
    void OnStateEnter(Animator*, const AnimatorStateInfo&, int) override { ++enters; }
    void OnStateUpdate(Animator*, const AnimatorStateInfo&, int) override { ++updates; }
    void OnStateExit(Animator*, const AnimatorStateInfo&, int) override { ++exits; }
};

class AnimatorTest : public engine::test::EngineTest {
protected:
    Animator* MakePlatform() {
        auto* o = SceneObject::Create("Platform");
        o->SetActive(false);
        auto* a = o->AddComponent<Animator>();
        AnimatorState move;
        move.name = "Move";
        move.clip.length = 2.0f;
        move.clip.loop = true;
        move.clip.curves.push_back({"", "localPosition.x", {Vector2(0, 0), Vector2(1, 4), Vector2(2, 0)}});
        AnimatorState hit;
        hit.name = "Hit";
        hit.clip.length = 0.5f;
        hit.clip.loop = false;
        hit.next = "Move";
        a->states = {move, hit};
        a->parameters = {{"go", AnimatorParameterType::Trigger}};
        a->transitions = {{"Move", "Hit", "go", ConditionMode::If, 0, -1}};
        o->SetActive(true);
        return a;
    }
};
}  // namespace

TEST_F(AnimatorTest, KeyframesMoveTheTransformAndLoop) {
    auto* a = MakePlatform();
    Step(60, 1.0f / 60.0f);  // 1 s: at the peak
    EXPECT_NEAR(a->transform()->localPosition().x, 4.0f, 0.05f);
    Step(120, 1.0f / 60.0f);  // 3 s: the peak again, one loop later
    EXPECT_NEAR(a->transform()->localPosition().x, 4.0f, 0.05f);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 1.5f, 0.01f);
}

TEST_F(AnimatorTest, PlayByNameHooksTriggersAndReturn) {
    auto* a = MakePlatform();
    auto* hook = a->AddStateBehaviour<CountingHook>("Hit");
    a->Play("Hit");
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Hit"));
    EXPECT_EQ(hook->enters, 1);
    Step(40, 1.0f / 60.0f);  // the non-looping clip plays out and moves on
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Move"));
    EXPECT_EQ(hook->exits, 1);
    EXPECT_GT(hook->updates, 0);
    a->SetTrigger("go");
    Step(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Hit"));
    EXPECT_FALSE(a->GetBool("go"));  // used up
    a->Play("Nope");
    EXPECT_TRUE(log->Contains("Nope", LogType::Warning));
}

namespace {
// Plays a state from its exit hook (what a receiver of an exit event does),
// and records what it saw pending.
struct PlayOnExit : StateMachineBehaviour {
    std::string play;
    std::vector<std::string> pendingSeen;
    int exits = 0, enters = 0;
    void OnStateEnter(Animator*, const AnimatorStateInfo&, int) override { ++enters; }
    void OnStateExit(Animator* a, const AnimatorStateInfo&, int) override {
        ++exits;
        pendingSeen.push_back(a->GetNextAnimatorStateInfo().name);
        a->Play(play);
    }
};
// Plays a state from its enter hook, every time.
struct PlayOnEnter : StateMachineBehaviour {
    std::string play;
    int enters = 0;
    void OnStateEnter(Animator* a, const AnimatorStateInfo&, int) override {
        ++enters;
        a->Play(play);
    }
};
}  // namespace

TEST_F(AnimatorTest, PlayFromAnExitHookIsAppliedOnceNotRecursed) {
    auto* a = MakePlatform();
    auto* hook = a->AddStateBehaviour<PlayOnExit>("Move");
    hook->play = "Move";  // the state being left plays itself again
    a->Play("Hit");
    // Exit ran once and saw "Hit" pending; its own Play replaced that request.
    EXPECT_EQ(hook->exits, 1);
    EXPECT_EQ(hook->pendingSeen, (std::vector<std::string>{"Hit"}));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Move"));
    EXPECT_EQ(hook->enters, 1);
    EXPECT_TRUE(a->GetNextAnimatorStateInfo().name.empty());

    // Through a clip's next state: "Hit" plays out into "Move", whose exit... and
    // "Hit"'s own exit hook plays "Hit" again.
    auto* hitHook = a->AddStateBehaviour<PlayOnExit>("Hit");
    hitHook->play = "Hit";
    hook->play = "Hit";
    a->Play("Hit");
    Step(40, 1.0f / 60.0f);  // the clip ends: its next state is asked for, the hook asks for "Hit"
    EXPECT_GE(hitHook->exits, 1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Hit"));
    EXPECT_EQ(hitHook->pendingSeen.front(), "Move");
}

TEST_F(AnimatorTest, EnterHooksThatPlayEachOtherStopAfterABoundedChain) {
    auto* a = MakePlatform();
    a->AddStateBehaviour<PlayOnEnter>("Move")->play = "Hit";
    auto* hit = a->AddStateBehaviour<PlayOnEnter>("Hit");
    hit->play = "Move";
    a->Play("Hit");
    EXPECT_TRUE(log->Contains("Animator", LogType::Error));
    EXPECT_LE(hit->enters, 40);
    Step(2);  // still usable
    a->Play("Nope");
    EXPECT_TRUE(log->Contains("Nope", LogType::Warning));
}
