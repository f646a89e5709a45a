/*
 * Checks the built-in primitives and the mouse moments that objects under the pointer receive. The
 * primitive test drops a ray on each shape to compare its collider with the expected top. The
 * mouse tests place named cubes before a camera, move a scripted mouse to their projected
 * positions and step frame by frame. Handlers append to one shared list, so each test compares the
 * full order of events, including those that must not come.
 */
#include <string>
#include <vector>

#include "Engine/Core/Screen.h"
#include "Engine/Input/ScriptedInput.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/MouseEvents.h"
#include "Engine/Physics/Primitive.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"

namespace engine::test {

TEST(PrimitiveTest, EachTypeHasItsMeshRendererAndCollider) {
    struct Case {
        PrimitiveType type;
        std::string name;
        float rayHitY;  // a ray straight down from y = 5 meets the top here
    };
    const Case cases[] = {{PrimitiveType::Cube, "Cube", 0.5f},
                          {PrimitiveType::Sphere, "Sphere", 0.5f},
                          {PrimitiveType::Capsule, "Capsule", 1.0f},
                          {PrimitiveType::Cylinder, "Cylinder", 1.0f},
                          {PrimitiveType::Plane, "Plane", 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every primitive is made at the origin, so an earlier one must be gone: a cylinder with
        // its top at 1.0 would take the ray meant for the plane at 0.
        PlayerLoop::Reset();
        SceneObject* go = CreatePrimitive(c.type);
        EXPECT_EQ(go->name(), c.name);
        ASSERT_NE(go->GetComponent<MeshFilter>(), nullptr);
        EXPECT_EQ(go->GetComponent<MeshFilter>()->sharedMesh(), Mesh::Builtin(c.name));
        EXPECT_NE(go->GetComponent<MeshRenderer>(), nullptr);
        ASSERT_NE(go->GetComponent<Collider>(), nullptr);
        RaycastHit hit;
        // The ray runs slightly off the axis; on the sphere this lowers the hit by only about
        // 0.0002, well within the 0.02 tolerance.
        ASSERT_TRUE(Physics::Raycast({0.01f, 5, 0.01f}, {0, -1, 0}, hit));
        EXPECT_EQ(hit.collider->gameObject(), go);
        EXPECT_NEAR(hit.point.y, c.rayHitY, 0.02f);
    }
    PlayerLoop::Reset();
}

namespace {
// The list must be set before the first event, as Target does. OnMouseOver is not overridden, so
// hovering frames leave no entry in the expected lists.
struct MouseLog : Behaviour {
    std::vector<std::string>* out = nullptr;
    bool destroyOnDown = false;
    void Say(const std::string& s) { out->push_back(gameObject()->name() + ":" + s); }
    void OnMouseEnter() override { Say("enter"); }
    void OnMouseExit() override { Say("exit"); }
    void OnMouseDown() override {
        // Logging comes first because Say reads the object's name, and the destroy call takes this
        // component away with its object.
        Say("down");
        if (destroyOnDown) Object::DestroyImmediate(gameObject());
    }
    void OnMouseDrag() override { Say("drag"); }
    void OnMouseUp() override { Say("up"); }
    void OnMouseUpAsButton() override { Say("button"); }
};
}  // namespace

class MouseEventsTest : public PhysicsTest {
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
    // Returns the log rather than the object so that a test can set destroyOnDown.
    MouseLog* Target(const std::string& name, const Vector3& at) {
        SceneObject* go = CreatePrimitive(PrimitiveType::Cube);
        go->set_name(name);
        go->transform()->set_position(at);
        auto* log = go->AddComponent<MouseLog>();
        log->out = &events;
        return log;
    }
    std::shared_ptr<ScriptedInput> script;
    std::vector<std::string> events;
};

// Of the three frames with the button held, the first gives "down" and the other two "drag"; the
// release frame gives "up" and "button" without another drag.
TEST_F(MouseEventsTest, PressAndReleaseOnAnObjectThroughTheCameraRay) {
    Target("A", {0, 0, 0});
    Target("B", {3, 0, 0});
    Camera* cam = Camera::main();
    Vector3 a = cam->WorldToScreenPoint({0, 0, 0}), b = cam->WorldToScreenPoint({3, 0, 0});
    script->MoveMouse({a.x, a.y});
    Step();
    script->MouseDown();
    Step(3);
    script->MouseUp();
    Step();
    EXPECT_EQ(events,
              (std::vector<std::string>{"A:enter", "A:down", "A:drag", "A:drag", "A:up", "A:button"}));

    // Pressed on A, released over B: up goes to A, no button press.
    events.clear();
    script->MouseDown();
    Step();
    // Hover and press are followed apart: exit and enter go by what is under the pointer, while
    // drag and up still go to A, where the press began.
    script->MoveMouse({b.x, b.y});
    Step();
    script->MouseUp();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"A:down", "A:exit", "B:enter", "A:drag", "A:up"}));

    // Over empty space nothing is pressed.
    events.clear();
    script->MoveMouse({1, 1});
    Step();
    script->Click({1, 1});
    Step(3);
    EXPECT_EQ(events, (std::vector<std::string>{"B:exit"}));
}

// The second frame after the press is where a drag would come, and the release where an up would;
// neither appears, nor does an exit for the destroyed object.
TEST_F(MouseEventsTest, AHandlerThatDestroysItsObjectEndsThePress) {
    MouseLog* a = Target("A", {0, 0, 0});
    a->destroyOnDown = true;
    Vector3 p = Camera::main()->WorldToScreenPoint({0, 0, 0});
    script->MoveMouse({p.x, p.y});
    Step();
    script->MouseDown();
    Step(2);
    script->MouseUp();
    Step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"A:enter", "A:down"}));
}

}  // namespace engine::test
