/*
 * Checks state hooks that are declared in a template's JSON rather than added from code. A
 * template is loaded, instantiated and stepped, and the hook's counters and text show which
 * callbacks ran on which copy. The tests cover separate hooks per instance, unknown hook types,
 * hooks that destroy their own object during a callback, and the reset when an animator is enabled
 * again.
 */
#include <gtest/gtest.h>

#include "Engine/Animation/Animator.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/Instantiate.h"
#include "Engine/Serialize/SceneFile.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {

// With a destroy flag set, the callback destroys the animator's object and then still writes to
// arg, so the animator has to keep the hook alive until the callback returns.
struct FileHook : StateMachineBehaviour {
    RTTR_ENABLE(StateMachineBehaviour)
public:
    std::string arg;
    bool destroyOnEnter = false;
    bool destroyOnUpdate = false;
    int enters = 0, updates = 0, exits = 0;
    void OnStateEnter(Animator* a, const AnimatorStateInfo&, int) override {
        ++enters;
        if (destroyOnEnter) Object::DestroyImmediate(a->gameObject());
        arg += "+";  // touches the hook itself after its object is gone
    }
    void OnStateUpdate(Animator* a, const AnimatorStateInfo&, int) override {
        ++updates;
        if (destroyOnUpdate) Object::DestroyImmediate(a->gameObject());
        arg += ".";
    }
    void OnStateExit(Animator*, const AnimatorStateInfo&, int) override { ++exits; }
};

// The hook sits on the default state "Idle", so it is entered without a Play call. "Open" has
// none, and one test splices its hooks in by text replacement, so the spacing here matters to the
// searches.
const char* kTemplate = R"({ "kind": "template", "objects": [ { "id": 1, "name": "Gate",
  "components": [ { "type": "Animator", "defaultState": "Idle",
    "parameters": [ { "name": "n", "type": "Int", "defaultInt": 7 } ],
    "states": [
      { "name": "Idle", "clip": { "length": 1, "loop": true },
        "behaviours": [ { "type": "Test.FileHook", "arg": "a" } ] },
      { "name": "Open", "clip": { "length": 1, "loop": false } } ] } ] } ] })";

class StateHookTest : public engine::test::EngineTest {
protected:
    // Gives null unless "Idle" has exactly one hook, so a lost or doubled hook fails the caller's
    // check.
    FileHook* HookOf(SceneObject* o) {
        auto hooks = o->GetComponent<Animator>()->GetBehaviours("Idle");
        return hooks.size() == 1 ? dynamic_cast<FileHook*>(hooks[0]) : nullptr;
    }
};

}  // namespace

// The reflected fields let the file set arg and the destroy flags; the StateHookTypes entry makes
// the type available by name as a state hook.
RTTR_REGISTRATION {
    reflect::Class<FileHook>("Test.FileHook")
        .Constructible()
        .Field("arg", &FileHook::arg)
        .Field("destroyOnEnter", &FileHook::destroyOnEnter)
        .Field("destroyOnUpdate", &FileHook::destroyOnUpdate);
    StateHookTypes::Register<FileHook>("Test.FileHook");
}

TEST_F(StateHookTest, HookDeclaredInTemplateIsCopiedPerInstance) {
    SceneObject* tpl = SceneFile::LoadTemplate(kTemplate, "gate");
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(log->Count(LogType::Error) + log->Count(LogType::Warning), 0);
    SceneObject* a = Instantiate(tpl);
    SceneObject* b = Instantiate(tpl);
    FileHook* ha = HookOf(a);
    FileHook* hb = HookOf(b);
    ASSERT_TRUE(ha && hb);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(ha->enters, 1);  // each entered its default state once
    EXPECT_EQ(hb->enters, 1);
    // Only the first character is compared because entering the state has already appended "+" to
    // the "a" from the file.
    EXPECT_EQ(hb->arg.substr(0, 1), "a");  // designer value carried over
    Step(3);
    EXPECT_EQ(ha->updates, 3);
    EXPECT_EQ(hb->updates, 3);
    FileHook* hc = HookOf(Instantiate(a));  // a copy of a live copy has a hook of its own
    ASSERT_NE(hc, nullptr);
    EXPECT_NE(hc, ha);
    Step(1);
    // One more update after the earlier three: copying a live object neither drives its hook twice
    // nor stops it.
    EXPECT_EQ(ha->updates, 4);
}

TEST_F(StateHookTest, BadHookEntriesAreReportedAndSkipped) {
    std::string text = kTemplate;
    // 15 is the length of the quoted type name, quotes included.
    text.replace(text.find("\"Test.FileHook\""), 15, "\"Nope.Hook\"");
    SceneObject* tpl = SceneFile::LoadTemplate(text, "gate");
    ASSERT_NE(tpl, nullptr);
    EXPECT_TRUE(log->Contains("unknown state hook type 'Nope.Hook'", LogType::Error));
    SceneObject* copy = Instantiate(tpl);
    EXPECT_TRUE(copy->GetComponent<Animator>()->GetBehaviours("Idle").empty());
    Step(2);  // an empty entry is ignored
}

TEST_F(StateHookTest, HookThatDestroysItsObjectAtOnce) {
    for (const char* field : {"destroyOnEnter", "destroyOnUpdate"}) {
        SCOPED_TRACE(field);
        std::string text = kTemplate;
        // Only "Open" has loop false, so the search finds that state. The 18 characters are the 17
        // searched for plus the space after them. A second, plain hook follows the destroying one,
        // so the object vanishes while the state still has a hook left to call.
        text.replace(text.find("\"loop\": false } }"), 18,
                     std::string("\"loop\": false }, \"behaviours\": [ { \"type\": \"FileHook\", \"") +
                         field + "\": true }, { \"type\": \"FileHook\" } ] }");
        SceneObject* tpl = SceneFile::LoadTemplate(text, "gate");
        ASSERT_NE(tpl, nullptr);
        SceneObject* copy = Instantiate(tpl);
        // The raw pointer dangles once the hook has destroyed the object, so the Ref is what gets
        // tested afterwards.
        Ref<SceneObject> alive(copy);
        copy->GetComponent<Animator>()->Play("Open");
        Step(2);
        EXPECT_TRUE(alive.IsNull());
        EXPECT_EQ(log->Count(LogType::Exception), 0);
        EXPECT_EQ(log->Count(LogType::Error), 0);
    }
}

TEST_F(StateHookTest, ReenabledAnimatorRestartsItsDefaultState) {
    SceneObject* tpl = SceneFile::LoadTemplate(kTemplate, "gate");
    SceneObject* o = Instantiate(tpl);
    auto* a = o->GetComponent<Animator>();
    // Moves the parameter, the state and the time away from their defaults, so the checks below
    // can tell a reset from values that never changed.
    a->SetInteger("n", 1);
    a->Play("Open");
    Step(10);
    o->SetActive(false);
    o->SetActive(true);
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
    EXPECT_EQ(a->GetInteger("n"), 7);
    // Entered once when instantiated and once more when the object became active again.
    EXPECT_EQ(HookOf(o)->enters, 2);
    a->set_enabled(false);
    // A state played while the animator is disabled does not outlast enabling, which starts again
    // from "Idle".
    a->Play("Open");
    a->set_enabled(true);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Idle"));
}
