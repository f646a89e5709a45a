/*
 * Tests the behaviours attached to animator states and the route of clip events to receivers. Each
 * test builds a two-state animator on an inactive object, adds and sets up its hooks, then
 * activates the object, which enters "Loop". Stepping time drives the hooks that act during a
 * state, while Play leaves one state and enters another at once. Receiver components note what
 * reaches them.
 */
#include <gtest/gtest.h>

#include "Engine/Animation/Animator.h"
#include "TessorCode/Effect/AnimaEventDelivery.h"
#include "TessorCode/Effect/EventStarSMBArgs.h"
#include "TessorCode/Effect/StateHooks.h"
#include "TessorCode/Events/EventMa.h"
#include "Tests/Support/EngineTest.h"

using namespace Tessor;
using namespace Tessor::SMB;

namespace {

// Takes both kinds of event into one list, so their order can be compared. The tag tells receivers
// apart when several get the same event.
class Receiver : public engine::Behaviour, public IAnimaEvent, public IAnimaStateEvent {
public:
    std::vector<std::string> got;
    std::string tag;
    void OnAnimaEvent(const std::string& a) override { got.push_back(tag + a); }
    void OnAnimaStateEvent(const std::string& a) override { got.push_back(tag + a); }
};

class StateHooksTest : public engine::test::EngineTest {
protected:
    // An animator with a looping 1 s "Loop" state and a "Other" state, ints "a", "b" and bool "flag".
    engine::Animator* Make(engine::SceneObject* o) {
        // Stays inactive on return, so hooks and events can still be added before the animator
        // starts. The caller must activate the object once they are set.
        o->SetActive(false);
        auto* a = o->AddComponent<engine::Animator>();
        engine::AnimatorState loop, other;
        loop.name = "Loop";
        loop.clip.length = 1.0f;
        other.name = "Other";
        other.clip.length = 1.0f;
        a->states = {loop, other};
        a->parameters = {{"a", engine::AnimatorParameterType::Int},
                         {"b", engine::AnimatorParameterType::Int},
                         {"flag", engine::AnimatorParameterType::Bool}};
        return a;
    }
    // Returns the new hook so the test can fill in its fields. These must be set before the state
    // is entered, since some hooks act on entry.
    template <typename T>
    T* Hook(engine::Animator* a, const char* state = "Loop") {
        return a->AddStateBehaviour<T>(state);
    }
};

}  // namespace

TEST_F(StateHooksTest, EventSMBSendsOnEntryExitAndOncePerEntryAfterTheFirstPlay) {
    auto* root = engine::SceneObject::Create("Root");
    auto* receiver = root->AddComponent<Receiver>();
    auto* o = engine::SceneObject::Create("Anim", root->transform());
    auto* a = Make(o);
    auto* h = Hook<EventSMB>(a);
    h->isEnterEvent = h->isExitEvent = h->isUpdateEvent = true;
    h->enterArg = "in";
    h->exitArg = "out";
    h->updateOnceArg = "looped";
    o->SetActive(true);
    StepSeconds(3.5f);  // three passes of the loop: "looped" goes out once
    // Leaving "Loop" sends "out" and coming back sends "in". The new entry also allows "looped"
    // once more, after one full pass, which the 1.2 s below cover.
    a->Play("Other");
    a->Play("Loop");
    StepSeconds(1.2f);
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"in", "looped", "out", "in", "looped"}));
}

TEST_F(StateHooksTest, EffectsSMBHidesWhenPlayedOut) {
    struct Case {
        int loopCount;
        float playTime;
        float hiddenBy, visibleAt;
    };
    // Three loops of the 1 s clip end at 3 s; with a loop count of 0, the play time of 0.5 s
    // decides instead. Each case checks the object shortly before and shortly after that moment.
    for (const Case& c : {Case{3, 0, 3.05f, 2.9f}, Case{0, 0.5f, 0.55f, 0.45f}}) {
        SCOPED_TRACE(c.loopCount);
        auto* o = engine::SceneObject::Create("Fx");
        auto* a = Make(o);
        auto* h = Hook<EffectsSMB>(a);
        h->loopCount = c.loopCount;
        h->playTime = c.playTime;
        o->SetActive(true);
        StepSeconds(c.visibleAt);
        EXPECT_TRUE(o->activeSelf());
        StepSeconds(c.hiddenBy - c.visibleAt);
        EXPECT_FALSE(o->activeSelf());
        engine::Object::DestroyImmediate(o);
    }
}

TEST_F(StateHooksTest, ParameterHooks) {
    auto* o = engine::SceneObject::Create("Anim");
    auto* a = Make(o);
    auto* set = Hook<SetParameterExitSMB>(a);
    set->isUpdate = true;
    set->argName = "a";
    set->argValue = 5;
    set->boolArgName = "";  // skipped
    // Both hooks sit on "Other" and write "b". They run in the order they were added, so the
    // single hook's 9 replaces the list's 8, while "a" keeps the list's 7.
    auto* list = Hook<ChangeListArgsSMB>(a, "Other");
    list->type = ESMBState::Exit;
    list->argsName = {"a", "b"};
    list->value = {7, 8};
    auto* change = Hook<ChangeArgsSMB>(a, "Other");
    change->argsName = "b";
    change->value = 9;
    o->SetActive(true);
    StepSeconds(0.4f);
    EXPECT_EQ(a->GetInteger("a"), 0);
    StepSeconds(0.2f);
    EXPECT_EQ(a->GetInteger("a"), 5);  // once half the state has played
    // Overwrites the hook's 5 so that a second write would show. The next second runs to 1.6 s,
    // past the middle of the second pass at 1.5 s, and the value must stay 1.
    a->SetInteger("a", 1);
    StepSeconds(1.0f);
    EXPECT_EQ(a->GetInteger("a"), 1);  // once per entry
    a->Play("Other");
    EXPECT_EQ(a->GetInteger("b"), 0);  // kind Exit: nothing on entry
    a->Play("Loop");
    EXPECT_EQ(a->GetInteger("a"), 7);
    EXPECT_EQ(a->GetInteger("b"), 9);  // the list, then the single hook
    EXPECT_EQ(log->Count(engine::LogType::Error) + log->Count(engine::LogType::Warning), 0);
    // The name is only looked up when "Other" is left, so the error comes with the second Play,
    // and once.
    change->argsName = "missing";
    a->Play("Other");
    a->Play("Loop");
    EXPECT_EQ(log->Count(engine::LogType::Error), 1);
    EXPECT_TRUE(log->Contains("has no integer parameter 'missing'", engine::LogType::Error));
}

TEST_F(StateHooksTest, ClipEventsReachReceiversThroughTheDelivery) {
    auto* top = engine::SceneObject::Create("Top");
    auto* far = top->AddComponent<Receiver>();
    far->tag = "far:";
    auto* o = engine::SceneObject::Create("Anim", top->transform());
    auto* near = o->AddComponent<Receiver>();
    near->tag = "near:";
    auto* a = Make(o);
    // Fires halfway through the 1 s clip, so the 0.6 s stepped below hold exactly one event.
    a->states[0].clip.events.push_back({0.5f, "OnAnimaEvent", "hit"});
    auto* delivery = o->AddComponent<AnimaEventDelivery>();
    o->SetActive(true);
    // Activating the delivery subscribes one handler for the event.
    EXPECT_EQ(EventMa::HandlerCount(EventStarSMBArgs::EventId), 1u);
    StepSeconds(0.6f);
    // Each receiver gets the event once: the one beside the animator and the one on the parent.
    EXPECT_EQ(near->got, (std::vector<std::string>{"near:hit"}));
    EXPECT_EQ(far->got, (std::vector<std::string>{"far:hit"}));
    // To one object only: its first receiver, or an error when it has none.
    delivery->isParentDelivery = false;
    delivery->animaGO = top;
    // Called directly, without the animator, to test the choice of receiver alone.
    delivery->OnAnimaEvent("direct");
    EXPECT_EQ(far->got.back(), "far:direct");
    delivery->animaGO = engine::SceneObject::Create("Plain");
    delivery->OnAnimaEvent("lost");
    EXPECT_TRUE(log->Contains("Monohavior not implement IAnimaEvent", engine::LogType::Error));
    EXPECT_EQ(log->Count(engine::LogType::Error), 1);
}
