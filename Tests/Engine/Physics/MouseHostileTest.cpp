/*
 * Plays a scripted click on a cube whose first behaviour does one hostile act in a chosen mouse
 * moment, then checks what is still delivered. MouseHostile does the act, and MouseMomentLog,
 * added after it on the same object, writes what it hears into a vector owned by the test. SetUp
 * has to prepare the screen, camera and scripted input before ClickAt can turn a world point into
 * mouse input. A click on a second cube then shows that dispatch goes on.
 */
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "Engine/Core/Screen.h"
#include "Engine/Input/ScriptedInput.h"
#include "Engine/Physics/MouseEvents.h"
#include "Engine/Physics/Primitive.h"
#include "Engine/Render/Camera.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"
#include "Tests/Support/HostileCallbacks.h"

// The mouse moments of 3D objects under hostile callbacks, from real camera ray
// hits of scripted input: the first behaviour of the target acts in one moment,
// the behaviour after it records every moment it hears.

namespace engine::test {

namespace {

// Declared in the order a click delivers them, because the test compares moments with <. A new
// value must keep that order or the expected counts go wrong.
enum class MouseMoment { Enter, Down, Up, AsButton };

// These names must equal the strings MouseMomentLog pushes, since CountMoment compares the two.
// They also end the exception text looked for in the log and the names of the tests.
const char* MouseMomentName(MouseMoment m) {
    switch (m) {
        case MouseMoment::Enter:
            return "OnMouseEnter";
        case MouseMoment::Down:
            return "OnMouseDown";
        case MouseMoment::Up:
            return "OnMouseUp";
        case MouseMoment::AsButton:
            return "OnMouseUpAsButton";
    }
    return "?";
}

struct MouseMomentLog : Behaviour {
    std::vector<std::string>* out = nullptr;
    void OnMouseEnter() override { out->push_back("OnMouseEnter"); }
    void OnMouseExit() override { out->push_back("OnMouseExit"); }
    void OnMouseDown() override { out->push_back("OnMouseDown"); }
    void OnMouseUp() override { out->push_back("OnMouseUp"); }
    void OnMouseUpAsButton() override { out->push_back("OnMouseUpAsButton"); }
};

struct MouseHostile : Behaviour {
    Hostile act = Hostile::None;
    MouseMoment when = MouseMoment::Enter;
    MouseMomentLog* next = nullptr;
    std::vector<std::string>* addedOut = nullptr;
    int fired = 0;
    void At(MouseMoment m) {
        // The count rises only when the moment matches, and before the act runs. So with Recurse,
        // a nested Process that reaches this moment again returns here instead of recursing
        // without end.
        if (m != when || fired++ > 0) return;
        switch (act) {
            case Hostile::DestroyHost:
                // This destroys the object that owns the running behaviour, so nothing after the
                // switch may touch a member.
                Object::DestroyImmediate(gameObject());
                break;
            case Hostile::DestroySelf:
                Object::DestroyImmediate(this);
                break;
            case Hostile::DestroyNext:
                Object::DestroyImmediate(next);
                break;
            case Hostile::ReenterAdd:
                // The new log gets its vector only after AddComponent returns; a moment reaching
                // it sooner would write through a null pointer.
                gameObject()->AddComponent<MouseMomentLog>()->out = addedOut;
                break;
            case Hostile::Recurse:
                MouseEvents::Process();
                break;
            default:
                ThrowIfAsked(act);
        }
    }
    void OnMouseEnter() override { At(MouseMoment::Enter); }
    void OnMouseDown() override { At(MouseMoment::Down); }
    void OnMouseUp() override { At(MouseMoment::Up); }
    void OnMouseUpAsButton() override { At(MouseMoment::AsButton); }
};

using MouseHostileParam = std::tuple<Hostile, MouseMoment>;

class MouseHostileTest : public PhysicsTest, public ::testing::WithParamInterface<MouseHostileParam> {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        MouseEvents::Reset();
        Screen::SetSize(200, 200);
        auto* cam = SceneObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        cam->transform()->set_position({0, 0, -10});
        cam->AddComponent<Camera>();
        script = ScriptedInput::Install();
    }
    SceneObject* Cube(const char* name, const Vector3& at) {
        SceneObject* go = CreatePrimitive(PrimitiveType::Cube);
        go->set_name(name);
        go->transform()->set_position(at);
        return go;
    }
    // Moves onto `at`, presses and releases there, a frame each.
    void ClickAt(const Vector3& at) {
        Vector3 p = Camera::main()->WorldToScreenPoint(at);
        script->MoveMouse({p.x, p.y});
        Step();
        script->MouseDown();
        Step();
        script->MouseUp();
        Step();
    }
    std::shared_ptr<ScriptedInput> script;
};

int CountMoment(const std::vector<std::string>& v, const char* m) {
    return static_cast<int>(std::count(v.begin(), v.end(), std::string(m)));
}

TEST_P(MouseHostileTest, MomentOnATarget) {
    const auto [act, when] = GetParam();
    std::vector<std::string> heard, added, other;
    SceneObject* target = Cube("Target", {0, 0, 0});
    auto* hostile = target->AddComponent<MouseHostile>();
    // Added after the hostile one, because the order of the components is what puts this log
    // behind the act.
    auto* rec = target->AddComponent<MouseMomentLog>();
    rec->out = &heard;
    hostile->act = act;
    hostile->when = when;
    hostile->next = rec;
    hostile->addedOut = &added;
    const Ref<SceneObject> targetRef(target);

    ClickAt({0, 0, 0});
    const bool hostDown = act == Hostile::DestroyHost;
    const bool recGone = hostDown || act == Hostile::DestroyNext;
    // The behaviour after the acting one hears the acting moment once, and each
    // moment before it once; after a destroyed host nothing more.
    const MouseMoment all[] = {MouseMoment::Enter, MouseMoment::Down, MouseMoment::Up, MouseMoment::AsButton};
    for (MouseMoment m : all) {
        // With DestroyNext in Down, Enter counts 1 because it came before the act, and Down, Up
        // and AsButton count 0. With DestroySelf the log survives, so all four count 1.
        const int expected = m < when ? 1 : (recGone ? 0 : 1);
        EXPECT_EQ(CountMoment(heard, MouseMomentName(m)), expected) << MouseMomentName(m);
    }
    // Only the acting moment is checked: with ReenterAdd in Enter, the later moments may well
    // reach the new log.
    EXPECT_EQ(CountMoment(added, MouseMomentName(when)), 0);  // added during the moment: not run by it
    if (Throws(act)) {
        EXPECT_TRUE(log->Contains(std::string("MouseEvents.") + MouseMomentName(when), LogType::Exception));
    }
    EXPECT_EQ(static_cast<bool>(targetRef), !hostDown);

    // Still working: another object hears a full click.
    SceneObject* second = Cube("Second", {3, 0, 0});
    second->AddComponent<MouseMomentLog>()->out = &other;
    ClickAt({3, 0, 0});
    EXPECT_EQ(other,
              (std::vector<std::string>{"OnMouseEnter", "OnMouseDown", "OnMouseUp", "OnMouseUpAsButton"}));
    // Moving the mouse to the second cube makes the first one hear its exit, provided its log
    // still lives.
    if (!hostDown) {
        EXPECT_EQ(CountMoment(heard, "OnMouseExit"), recGone ? 0 : 1);
    }
}

// Seven acts times four moments give 28 tests.
INSTANTIATE_TEST_SUITE_P(Hostile, MouseHostileTest,
                         ::testing::Combine(::testing::Values(Hostile::DestroyHost, Hostile::DestroySelf,
                                                              Hostile::DestroyNext, Hostile::ReenterAdd,
                                                              Hostile::ThrowStd, Hostile::ThrowOther,
                                                              Hostile::Recurse),
                                            ::testing::Values(MouseMoment::Enter, MouseMoment::Down,
                                                              MouseMoment::Up, MouseMoment::AsButton)),
                         [](const ::testing::TestParamInfo<MouseHostileParam>& info) {
                             // gtest accepts only letters, digits and underscores here and needs
                             // unique names, which the pair of act and moment provides.
                             return std::string(HostileName(std::get<0>(info.param))) +
                                    MouseMomentName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace engine::test
