// The pointer ray is left out while no behaviour hears pointer moments; a handler
// that appears later must get what it would have got had the ray been cast all
// along. Each case runs twice: with an unrelated listener present from the start
// (every pass casts) and with none until the handler appears.
#include <string>
#include <vector>

#include "Engine/Core/PointerListeners.h"
#include "Engine/Core/Screen.h"
#include "Engine/Input/ScriptedInput.h"
#include "Engine/Physics/MouseEvents.h"
#include "Engine/Physics/Primitive.h"
#include "Engine/Render/Camera.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"

namespace engine::test {

namespace {
// Writes each moment as "object:moment" into the test's list, so order across objects and frames
// can be compared in one go. Without a list the moments are dropped.
struct PointerLog : Behaviour {
    std::vector<std::string>* out = nullptr;
    void Say(const std::string& s) {
        if (out) out->push_back(gameObject()->name() + ":" + s);
    }
    void OnMouseEnter() override { Say("enter"); }
    void OnMouseOver() override { Say("over"); }
    void OnMouseExit() override { Say("exit"); }
    void OnMouseDown() override { Say("down"); }
    void OnMouseDrag() override { Say("drag"); }
    void OnMouseUp() override { Say("up"); }
    void OnMouseUpAsButton() override { Say("button"); }
};
// Its one handler is empty on purpose: overriding a moment is what counts, not what the override
// does.
struct ButtonOnly : Behaviour {
    void OnMouseUpAsButton() override {}
};
// Overrides a method that is no pointer moment, which must not make it a listener.
struct DeafBehaviour : Behaviour {
    void Update() override {}
};
}  // namespace

// The parameter picks the case: true puts a distant listener in the scene during SetUp, false
// leaves the scene without one until Listen. Both must produce the same events.
class PointerListenersTest : public engine::test::PhysicsTest, public ::testing::WithParamInterface<bool> {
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
        if (GetParam()) {
            // Far off to the side: never under the pointer, but every pass casts.
            SceneObject* far = CreatePrimitive(PrimitiveType::Cube);
            far->set_name("Far");
            far->transform()->set_position({500, 0, 0});
            far->AddComponent<PointerLog>()->out = &events;
        }
    }
    // In the false case the count must still be 0 here, which proves that the earlier frames ran
    // without a listener. This holds only for the first call in a test.
    void Listen(SceneObject* go) {
        if (!GetParam()) {
            EXPECT_EQ(PointerListeners::count(), 0);
        }
        go->AddComponent<PointerLog>()->out = &events;
    }
    SceneObject* Cube(const std::string& name, const Vector3& at) {
        SceneObject* go = CreatePrimitive(PrimitiveType::Cube);
        go->set_name(name);
        go->transform()->set_position(at);
        return go;
    }
    // Only moves the mouse to where the world point appears on screen; the test must Step
    // afterwards for events to follow.
    void Point(const Vector3& world) {
        Vector3 p = Camera::main()->WorldToScreenPoint(world);
        script->MoveMouse({p.x, p.y});
    }
    std::shared_ptr<ScriptedInput> script;
    std::vector<std::string> events;
};

// Two frames pass with the pointer on A before the handler arrives, so the enter is already past.
// The next frame gives only "over", and moving to y 3, above the cube's top at 0.5, gives "exit".
TEST_P(PointerListenersTest, AHandlerOnTheObjectAlreadyUnderThePointerGetsNoEnter) {
    SceneObject* a = Cube("A", {0, 0, 0});
    Point({0, 0, 0});
    Step(2);
    Listen(a);
    Step();
    Point({0, 3, 0});
    Step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"A:over", "A:exit"}));
}

// The pointer waits on B, which has no log and so stays silent; reaching A is then a real enter.
TEST_P(PointerListenersTest, AHandlerBesideThePointerGetsEnterWhenReached) {
    SceneObject* a = Cube("A", {0, 0, 0});
    Cube("B", {3, 0, 0});
    Point({3, 0, 0});
    Step(2);
    Listen(a);
    Step();
    Point({0, 0, 0});
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"A:enter", "A:over"}));
}

// The camera stands at z -10, so A at z 0 covers Behind at z 5. The object under the pointer
// changes, and A is due an enter although the mouse never moved.
TEST_P(PointerListenersTest, AnObjectMadeUnderThePointerGetsEnter) {
    Cube("Behind", {0, 0, 5});
    Point({0, 0, 0});
    Step(2);
    Listen(Cube("A", {0, 0, 0}));
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"A:enter", "A:over"}));
}

// The press frame comes before the handler, so "down" is missing. The next frame gives "over" and
// "drag", the release frame "over", "up" and "button": the press is remembered for A even though
// nothing heard it begin.
TEST_P(PointerListenersTest, APressMadeBeforeTheHandlerEndsAsAButtonPress) {
    SceneObject* a = Cube("A", {0, 0, 0});
    Point({0, 0, 0});
    Step();
    script->MouseDown();
    Step();
    Listen(a);
    Step();
    script->MouseUp();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"A:over", "A:drag", "A:over", "A:up", "A:button"}));
}

INSTANTIATE_TEST_SUITE_P(CastAlways, PointerListenersTest, ::testing::Values(true));
INSTANTIATE_TEST_SUITE_P(CastFromTheFirstHandler, PointerListenersTest, ::testing::Values(false));

TEST(PointerListenersTypes, ATypeHearsWhenItOverridesAnyPointerMoment) {
    ButtonOnly button;
    DeafBehaviour deaf;
    Behaviour plain;
    EXPECT_TRUE(PointerListeners::Hears(button));
    EXPECT_FALSE(PointerListeners::Hears(deaf));
    EXPECT_FALSE(PointerListeners::Hears(plain));
}

}  // namespace engine::test
