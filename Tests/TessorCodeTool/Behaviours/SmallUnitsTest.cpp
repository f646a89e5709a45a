/*
 * Checks small one-purpose behaviour units by adding each to a fresh object, setting its fields
 * and moving time forward by hand. Step runs frames, of which 30 make half a second, while Steps
 * runs fixed physics steps of 0.02 s, so the expected values can be worked out on paper. Unit
 * fields are set after AddComponent, so whatever a unit does inside that call works on its
 * defaults and on the state its object already has.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Core/Screen.h"
#include "Engine/Input/ScriptedInput.h"
#include "Engine/Physics2D/Rigidbody2D.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/UI/Canvas.h"
#include "TessorCodeTool/Behaviours/Units/OUAdsorption.h"
#include "TessorCodeTool/Behaviours/Units/OUDown.h"
#include "TessorCodeTool/Behaviours/Units/OUMovePoint.h"
#include "TessorCodeTool/Behaviours/Units/OURotate.h"
#include "TessorCodeTool/Behaviours/Units/OUSelfDestroy.h"
#include "TessorCodeTool/Behaviours/Units/OUTimeCall.h"
#include "TessorCodeTool/Behaviours/Units/OUTimeDisable.h"
#include "TessorCodeTool/Behaviours/Units/OUUIFollow.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"

namespace Tessor::test {

using engine::SceneObject;
using engine::Vector3;

class SmallUnitsTest : public engine::test::PhysicsTest {};

TEST_F(SmallUnitsTest, MovePointStopsOnTheLastPointOrLoopsBack) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "once");
        auto* p0 = SceneObject::Create("P0")->transform();
        auto* p1 = SceneObject::Create("P1")->transform();
        // P0 and the mover both stay at the origin, so the way to P1 is the only real distance: 2
        // units at 10 x 0.02 = 0.2 a step.
        p1->set_position({2, 0, 0});
        auto* mover = SceneObject::Create("Mover")->AddComponent<OUMovePoint>();
        mover->pointList = {p0, p1};
        mover->isLoop = loop;
        mover->speed = 10;  // 0.2 per step
        Steps(20);          // reaches P0 at once, P1 after 10 steps
        if (!loop) {
            EXPECT_FALSE(mover->isMoveSus);
            EXPECT_EQ(mover->transform()->position(), Vector3(2, 0, 0));
        } else {
            EXPECT_TRUE(mover->isMoveSus);
            EXPECT_LT(mover->transform()->position().x, 2.0f) << "on its way back to P0";
        }
        engine::Object::DestroyImmediate(mover->gameObject());
    }
}

TEST_F(SmallUnitsTest, TimeDisableCountsAgainFromZeroWhenReEnabled) {
    SceneObject* go = SceneObject::Create("Flash");
    auto* u = go->AddComponent<OUTimeDisable>();
    u->time = 0.5f;
    StepSeconds(0.4f);
    EXPECT_TRUE(go->activeSelf());
    StepSeconds(0.15f);
    EXPECT_FALSE(go->activeSelf());
    go->SetActive(true);
    // A count carried over from the first run would pass 0.5 s during this stretch and switch the
    // object off again.
    StepSeconds(0.4f);
    EXPECT_TRUE(go->activeSelf()) << "counts from zero after enabling";
    StepSeconds(0.15f);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(SmallUnitsTest, SelfDestroyGoesOneRealSecondAfterItsFirstFrameAndAsksFirst) {
    // At quarter speed one second of game time would take 240 frames, so a removal by frame 61 can
    // only come from unscaled time.
    engine::Time::set_timeScale(0.25f);  // real time, not game time
    SceneObject* fx = SceneObject::Create("HitFx");
    auto* u = fx->AddComponent<OUSelfDestroy>();
    int asked = 0;
    u->onCheckDestroy = [&] {
        ++asked;
        return false;  // the answer is not used
    };
    engine::Ref<SceneObject> ref(fx);
    // The unit keeps its default of one second, or 60 frames. The first frame only starts the
    // count, so 59 frames are too few and 61 are enough.
    Step(59);
    EXPECT_FALSE(ref.IsNull());
    Step(2);
    EXPECT_TRUE(ref.IsNull());
    EXPECT_EQ(asked, 1);
    // The time scale is global, so it is put back for whatever runs next.
    engine::Time::set_timeScale(1.0f);
}

TEST_F(SmallUnitsTest, TimeCallCallsOnceOrEveryFrameWithItsArgument) {
    struct Case {
        bool loop;
        int calls;
    };
    // Looping does not restart the wait: once the time is reached the call comes every frame, from
    // 30 to 60 inclusive, which is 60 - 30 + 1 = 31 calls.
    for (Case c : {Case{false, 1}, Case{true, 31}}) {
        auto* u = SceneObject::Create("Call")->AddComponent<OUTimeCall>();
        u->time = 0.5f;
        u->arg = "go";
        u->isLoop = c.loop;
        int calls = 0;
        u->onCall = [&](const std::string& a) {
            EXPECT_EQ(a, "go");
            ++calls;
        };
        Step(60);  // reached at frame 30
        EXPECT_EQ(calls, c.calls) << (c.loop ? "loop" : "once");
        // The closure refers to this pass's counter, so the unit has to be gone before the pass
        // ends.
        engine::Object::DestroyImmediate(u->gameObject());
    }
}

TEST_F(SmallUnitsTest, AdsorptionRestsOnTheSurfaceOrStaysOverEmptySpaceAndLeaves) {
    Ground(1.0f);
    Step();
    SceneObject* box = SceneObject::Create("Crate");
    box->transform()->set_position({0, 5, 0});
    // The size is set first because the unit does its work and removes itself inside AddComponent:
    // no frame runs between that call and the checks.
    box->AddComponent<engine::BoxCollider>()->set_size({1, 2, 1});
    auto* u = box->AddComponent<OUAdsorption>();
    (void)u;
    // Half the box height of 2 is 1, so a bottom at y = 1 puts the centre at 2.
    EXPECT_NEAR(box->transform()->position().y, 2.0f, 1e-3f) << "bottom on the ground top at y = 1";
    EXPECT_EQ(box->GetComponent<OUAdsorption>(), nullptr);

    SceneObject* far = SceneObject::Create("Far");
    far->transform()->set_position({500, 5, 0});
    far->AddComponent<OUAdsorption>();
    EXPECT_EQ(far->transform()->position(), Vector3(500, 5, 0));
    EXPECT_EQ(far->GetComponent<OUAdsorption>(), nullptr);
}

// Over 60 frames with offsets on both axes: a kept axis stays where it was,
// a followed one sits at the target's screen place plus its offset.
TEST_F(SmallUnitsTest, UIFollowKeepsItsIgnoredAxisStillAndOffsetsTheFollowedOne) {
    engine::Screen::SetSize(200, 200);
    auto* cam = SceneObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    cam->transform()->set_position({0, 0, -10});
    cam->AddComponent<engine::Camera>();
    SceneObject* target = SceneObject::Create("Target");
    target->transform()->set_position({2, 3, 0});
    // Camera and target stand still for the whole test, so one projection serves every case.
    const Vector3 screen = engine::Camera::main()->WorldToScreenPoint({2, 3, 0});
    struct Case {
        bool ignoreX, ignoreY;
        float wantX, wantY;  // NAN: the screen place plus the offset
    } cases[] = {
        {true, true, NAN, 9},  // both: only y is kept
        {false, true, NAN, 9},
        {true, false, 7, NAN},
        {false, false, NAN, NAN},
    };
    SceneObject* canvas = SceneObject::CreateUI("Canvas");
    canvas->AddComponent<engine::Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ignore x " << c.ignoreX << ", y " << c.ignoreY);
        SceneObject* widget = SceneObject::CreateUI("Label", canvas->transform());
        widget->transform()->set_position({7, 9, 0});
        auto* f = widget->AddComponent<OUUIFollow>();
        f->isIgnoreX = c.ignoreX;
        f->isIgnoreY = c.ignoreY;
        f->offsetX = 1;
        f->offsetY = 5;
        f->SetTarget(target->transform());
        Steps(60);
        const Vector3 p = widget->transform()->position();
        // NAN is unequal even to itself, so the marker has to be recognised with isnan and not
        // with ==.
        EXPECT_NEAR(p.x, std::isnan(c.wantX) ? screen.x + 1 : c.wantX, 1e-3f);
        EXPECT_NEAR(p.y, std::isnan(c.wantY) ? screen.y + 5 : c.wantY, 1e-3f);
        engine::Object::DestroyImmediate(widget);
    }
}

TEST_F(SmallUnitsTest, DownAppearsAfterItsTimeAndKeyAPushesWithItsLogLine) {
    auto script = engine::ScriptedInput::Install();
    SceneObject* go = SceneObject::Create("Drop");
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    auto* u = go->AddComponent<OUDown>();
    u->displayTime = 0.5f;
    EXPECT_FALSE(sr->enabled());
    EXPECT_EQ(body->bodyType(), engine::RigidbodyType2D::Kinematic);
    // The key is handled while the object is still hidden: 2 frames are far short of the 0.5 s
    // wait.
    script->PressAndRelease(engine::KeyCode::A);
    Step(2);
    EXPECT_TRUE(log->Contains("设置力度A-20"));
    // 2 + 40 = 42 frames are 0.7 s, past the 30 frames of displayTime and the extra frame in which
    // the unit removes itself.
    Step(40);
    EXPECT_TRUE(sr->enabled());
    EXPECT_EQ(body->bodyType(), engine::RigidbodyType2D::Dynamic);
    EXPECT_EQ(go->GetComponent<OUDown>(), nullptr) << "removed a frame after it appeared";
}

TEST_F(SmallUnitsTest, RotateSetsTheAngleAboutOneAxisOnly) {
    SceneObject* go = SceneObject::Create("Fan");
    // These angles are there to be overwritten: the unit sets the whole rotation from its own
    // running angle, so y ends at 50 x 0.02 x 10 = 10, not 20 + 10 = 30, and x and z drop to 0.
    go->transform()->set_rotation(engine::Quaternion::Euler(10, 20, 30));
    auto* u = go->AddComponent<OURotate>();
    u->type = OURotate::RotationType::Y;
    u->speed = 50;
    Steps(10);  // 10 fixed steps of 0.02 s
    Vector3 e = go->transform()->eulerAngles();
    EXPECT_NEAR(e.y, 10, 1e-3f);
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
}

}  // namespace Tessor::test
