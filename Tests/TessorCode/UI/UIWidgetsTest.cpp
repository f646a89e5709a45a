/*
 * Drives UI components frame by frame and checks what they raise, move or report: press timing,
 * double clicks, toggles, a back-and-forth mover, a wrapping text band and the query for the UI
 * object under the pointer. Tests call pointer handlers directly or script the mouse, then advance
 * the clock with Step, because the timed work happens in the frame update. The pointer query keeps
 * its raycaster and debug flag in statics, so the tests that use it clear them before they end.
 * The last suite lets a click handler destroy, replace, clear or throw during its own call.
 */
#include <gtest/gtest.h>

#include "Engine/Input/ScriptedInput.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Toggle.h"
#include "TessorCode/UI/TextRoll.h"
#include "TessorCode/UI/UGUIOverGUI.h"
#include "TessorCode/UI/UIAnimaPosition.h"
#include "TessorCode/UI/UIEventListener.h"
#include "TessorCode/UI/UIToggleChange.h"
#include "Tests/Engine/UI/UITestFixture.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace engine;
using namespace Tessor;

namespace {

class UIWidgetsTest : public engine::test::UITest {
protected:
    // Each call makes a new button, so no press or click state carries over from an earlier
    // listener. The counters are captured by reference and must outlive the steps that raise the
    // events.
    UIEventListener* Listener(int& press, int& longPress, int& repeat, int& dbl) {
        auto* l = UIEventListener::Get(Child("Button", nullptr, {100, 40})->gameObject());
        l->onPress.AddListener([&press] { ++press; });
        l->onLongPress.AddListener([&longPress] { ++longPress; });
        l->onLongDurPress.AddListener([&repeat] { ++repeat; });
        l->onDoublePress.AddListener([&dbl] { ++dbl; });
        return l;
    }
    PointerEventData e;
};

TEST_F(UIWidgetsTest, HoldingRaisesPressEveryFrameLongPressOnceAndRepeats) {
    int press = 0, longPress = 0, repeat = 0, dbl = 0;
    UIEventListener* l = Listener(press, longPress, repeat, dbl);
    // The extra listeners note the clock at each event, so the test checks when the events come as
    // well as how many there are.
    std::vector<float> longAt, repeatAt;
    l->onLongPress.AddListener([&] { longAt.push_back(Time::time()); });
    l->onLongDurPress.AddListener([&] { repeatAt.push_back(Time::time()); });
    const float start = Time::time();
    l->OnPointerDown(e);
    Step(64);  // one second and a few frames: each threshold is passed on the frame after it
    EXPECT_EQ(press, 64);
    EXPECT_EQ(longPress, 1);
    ASSERT_EQ(longAt.size(), 1u);
    EXPECT_NEAR(longAt[0] - start, 0.4f, 2 * kFrame);
    // After the long press at 0.4 s a repeat comes every 0.3 s: 0.7, then 1.0. The next would be
    // due at 1.3 s, after the 64 frames end. The tolerance grows by a frame per event because each
    // threshold is noticed a little late and the delays add up.
    ASSERT_EQ(repeatAt.size(), 2u);
    EXPECT_NEAR(repeatAt[0] - start, 0.7f, 3 * kFrame);
    EXPECT_NEAR(repeatAt[1] - start, 1.0f, 4 * kFrame);
}

TEST_F(UIWidgetsTest, LeavingTheWidgetWhilePressedStopsThePressEvents) {
    int press = 0, longPress = 0, repeat = 0, dbl = 0;
    UIEventListener* l = Listener(press, longPress, repeat, dbl);
    l->OnPointerDown(e);
    // Ten frames are about 0.17 s, short of the 0.4 s long press. The 60 frames after the exit
    // would be enough to reach it if the hold still counted.
    Step(10);
    l->OnPointerExit(e);
    Step(60);
    EXPECT_EQ(press, 10);
    EXPECT_EQ(longPress, 0);
    EXPECT_EQ(repeat, 0);
}

TEST_F(UIWidgetsTest, DoubleClickNeedsTwoClicksWithinTheWindow) {
    struct Case {
        float gap;
        int doubles;
    } cases[] = {{0.2f, 1}, {0.3f, 0}};
    for (const Case& c : cases) {
        int press = 0, longPress = 0, repeat = 0, dbl = 0;
        UIEventListener* l = Listener(press, longPress, repeat, dbl);
        l->OnPointerClick(e);  // a first click, even at once, is never a double click
        EXPECT_EQ(dbl, 0);
        StepSeconds(c.gap);
        l->OnPointerClick(e);
        EXPECT_EQ(dbl, c.doubles) << "gap " << c.gap;
    }
}

TEST_F(UIWidgetsTest, ToggleListenerWithoutAToggleLogsTheErrorAndAddsNothing) {
    SceneObject* plain = Child("Plain", nullptr, {10, 10})->gameObject();
    EXPECT_FALSE(UIEventListener::ToggleListener(plain, [](SceneObject*, bool) {}));
    EXPECT_TRUE(log->Contains("Plain hasn't found component 'Toggle'", LogType::Error));

    SceneObject* box = Child("Box", nullptr, {10, 10})->gameObject();
    SceneObject* on = Child("On", box->transform(), {5, 5})->gameObject();
    SceneObject* off = Child("Off", box->transform(), {5, 5})->gameObject();
    auto* toggle = box->AddComponent<Toggle>();
    // The toggle is switched off first, so the state shown by Awake differs from the one set later
    // and both directions are checked.
    toggle->set_isOn(false);
    auto* follow = box->AddComponent<UIToggleChange>();
    follow->isOn = on;
    follow->isNotOn = off;
    // Awake is called by hand once both objects are assigned, so that it can show the toggle's
    // current state on them. Later changes then follow from set_isOn alone.
    follow->Awake();
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    toggle->set_isOn(true);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
}

TEST_F(UIWidgetsTest, PingPongMovesAtDistanceOverTimeAndTurnsNearEachEnd) {
    Transform* a = SceneObject::Create("A")->transform();
    Transform* b = SceneObject::Create("B")->transform();
    b->set_position({100, 0, 0});
    auto* mover = SceneObject::Create("Mover");
    auto* anim = mover->AddComponent<UIAnimaPosition>();
    anim->originPoint = a;
    anim->targetPoint = b;
    Step(1);
    // Speed is distance over leg time: 100 units at 200 a second means a leg of 0.5 s. One frame
    // therefore moves the mover about 3.3 units.
    EXPECT_NEAR(anim->speed, 200.0f, 0.5f);
    EXPECT_NEAR(mover->transform()->position().x, 200.0f * kFrame, 0.5f);
    float maxX = 0;
    bool turned = false;
    // Sixty frames cover about 200 units, enough for one leg out and most of the way back. The
    // target becoming A again is the sign of the turn at B, and maxX shows that the mover came
    // near B without passing it.
    for (int i = 0; i < 60; ++i) {
        Step(1);
        maxX = std::max(maxX, mover->transform()->position().x);
        turned = turned || anim->target.TryGet() == a;
    }
    EXPECT_TRUE(turned);
    EXPECT_GT(maxX, 90.0f);
    EXPECT_LE(maxX, 100.0f);
}

TEST_F(UIWidgetsTest, BandItemPassingTheLeftEdgeGoesBehindTheRightmost) {
    RectTransform* band = Child("Band", nullptr, {300, 40});
    band->set_pivot({0.5f, 0.5f});
    RectTransform* items[3];
    for (int i = 0; i < 3; ++i) {
        // The items start at x = -149, -49 and 51. The left-hand pivot set below makes x the
        // item's left edge, which is what meets the band's edge at -150.
        items[i] = Child("T" + std::to_string(i), band, {100, 40}, {-149.0f + 100.0f * i, 5});
        items[i]->set_pivot({0, 0.5f});
    }
    auto* roll = band->gameObject()->AddComponent<TextRoll>();
    roll->speed = 60;
    RectTransform* wrapped = nullptr;
    // The callback hands over the item that wrapped, which lets the test tell which one it was.
    roll->onNodeOne = [&](RectTransform* r) { wrapped = r; };
    Step(1);  // every item moves 1 unit left; the first reaches x = -150 = the band's left edge
    ASSERT_EQ(wrapped, items[0]);
    // Behind the rightmost (T2 at 51, not yet moved): band pivot 0.5 * 300 + 51 + T2's pivot 0 * 100.
    EXPECT_FLOAT_EQ(items[0]->anchoredPosition().x, 201.0f);
    EXPECT_FLOAT_EQ(items[0]->anchoredPosition().y, 5.0f);
    EXPECT_FLOAT_EQ(items[1]->anchoredPosition().x, -50.0f);
    EXPECT_FLOAT_EQ(items[2]->anchoredPosition().x, 50.0f);
}

TEST_F(UIWidgetsTest, OverUIGivesTheTopmostHitAndLogsAllHitsInDebug) {
    auto script = ScriptedInput::Install();
    Child("Back", nullptr, {400, 400})->gameObject()->AddComponent<Image>();
    // Front is created after Back under the same parent, so it is drawn above it and must be the
    // first hit.
    Child("Front", nullptr, {100, 100})->gameObject()->AddComponent<Image>();
    auto* over = SceneObject::Create("Over")->AddComponent<UGUIOverGUI>();
    over->isDebug = true;
    script->MoveMouse({360, 640});
    Step(1);  // Start takes the scene's raycaster
    ASSERT_FALSE(UGUIOverGUI::staticGR.IsNull());
    SceneObject* hit = UGUIOverGUI::GetOverUI();
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "Front");
    // The debug line lists the hits from the topmost down, one name to a line.
    EXPECT_TRUE(log->Contains("鼠标点击的UGUI Front\nBack\n"));
    script->MoveMouse({10, 10});
    Step(1);
    EXPECT_EQ(UGUIOverGUI::GetOverUI(), nullptr);
    // Statics outlive the test, so both are cleared here. The last query then runs without a
    // raycaster and must give null.
    UGUIOverGUI::staticGR = nullptr;
    UGUIOverGUI::isStaticDebug = false;
    EXPECT_EQ(UGUIOverGUI::GetOverUI(), nullptr);
}

}  // namespace

namespace {

// A dialog on its own canvas above the HUD: the pointer is over the dialog
// (as the event system sees it), whichever raycaster the query was given.
TEST_F(UIWidgetsTest, OverUIAsksEveryRaycasterTopmostFirst) {
    auto script = ScriptedInput::Install();
    Child("HudButton", nullptr, {400, 400})->gameObject()->AddComponent<Image>();
    SceneObject* dialogCanvas = SceneObject::CreateUI("DialogCanvas");
    dialogCanvas->AddComponent<Canvas>()->set_sortingOrder(10);
    auto* dialogRaycaster = dialogCanvas->AddComponent<GraphicRaycaster>();
    SceneObject* dialog = SceneObject::CreateUI("Dialog", dialogCanvas->transform());
    RT(dialog)->set_sizeDelta({300, 300});
    dialog->AddComponent<Image>();
    auto* over = SceneObject::Create("Over")->AddComponent<UGUIOverGUI>();
    // The query is given the lower canvas on purpose: looking at this raycaster alone would find
    // HudButton instead of the dialog.
    over->gr = canvasObj->GetComponent<GraphicRaycaster>();  // the HUD's raycaster
    script->MoveMouse({360, 640});
    Step(1);
    PointerEventData e;
    e.position = {360, 640};
    std::vector<RaycastResult> hits;
    // The event system's own answer is the reference that the three queries below must agree with.
    EventSystem::RaycastAll(e, hits);
    ASSERT_FALSE(hits.empty());
    ASSERT_EQ(hits.front().gameObject, dialog);
    EXPECT_EQ(UGUIOverGUI::GetOverUI(), dialog);
    EXPECT_EQ(UGUIOverGUI::GetOverUI(dialogRaycaster), dialog);
    EXPECT_EQ(UGUIOverGUI::GetOverUI(canvasObj->GetComponent<GraphicRaycaster>()), dialog);
    // Outside the dialog, the HUD button is under the pointer.
    script->MoveMouse({360 + 180, 640});
    Step(1);
    ASSERT_NE(UGUIOverGUI::GetOverUI(), nullptr);
    EXPECT_EQ(UGUIOverGUI::GetOverUI()->name(), "HudButton");
    UGUIOverGUI::staticGR = nullptr;
}

TEST_F(UIWidgetsTest, PingPongRefusesANonFiniteLegTime) {
    for (float bad : {NAN, INFINITY}) {
        SCOPED_TRACE(bad);
        Transform* a = SceneObject::Create("A")->transform();
        Transform* b = SceneObject::Create("B")->transform();
        b->set_position({100, 0, 0});
        auto* mover = SceneObject::Create("Mover");
        // The start lies on neither end point, so a jump to A or B would show as well as a NaN
        // position.
        mover->transform()->set_position({3, 4, 0});
        auto* anim = mover->AddComponent<UIAnimaPosition>();
        anim->originPoint = a;
        anim->targetPoint = b;
        anim->time = bad;
        Step(30);
        EXPECT_EQ(mover->transform()->position(), Vector3(3, 4, 0));
        // Thirty frames give one error line, so the refusal is not logged again on each frame.
        EXPECT_EQ(CountLog("the leg time must be a finite number"), 1);
        log->Clear();
        // The mover goes before the next value is tried, so it cannot add to that round's count.
        Object::DestroyImmediate(mover);
    }
}

}  // namespace

namespace {
using engine::test::Hostile;
class UIEventListenerHostileTest : public engine::test::UITest,
                                   public ::testing::WithParamInterface<Hostile> {};
}  // namespace

// An OnClick handler acts, then goes on using its own closure; the listener's
// double press still works and the listener stays usable.
TEST_P(UIEventListenerHostileTest, OnClickHandler) {
    const Hostile h = GetParam();
    auto* go = engine::SceneObject::Create("Widget");
    auto* l = Tessor::UIEventListener::Get(go);
    engine::Ref<Tessor::UIEventListener> ref(l);
    // The closure holds its own copy of this text. At 64 characters it exceeds the usual
    // small-string buffers and lives on the heap, so reading it after the closure was freed would
    // be likely to show.
    const std::string label(64, 'c');
    std::string seen;
    int clicks = 0, replaced = 0, doubles = 0;
    l->onDoublePress.AddListener([&] { ++doubles; });
    l->OnClick = [&, label](engine::SceneObject*, engine::PointerEventData&) {
        ++clicks;
        switch (h) {
            case Hostile::DestroySelf:
                engine::Object::DestroyImmediate(go);
                break;
            case Hostile::ReplaceSelf:
                // This assigns to the std::function-like member whose closure is running, so the
                // caller has to keep that closure alive until it returns.
                l->OnClick = [&](engine::SceneObject*, engine::PointerEventData&) { ++replaced; };
                break;
            case Hostile::ReenterClear:
                l->OnClick = nullptr;
                break;
            default:
                engine::test::ThrowIfAsked(h);
        }
        seen = label;  // the running closure is whole
    };
    engine::PointerEventData e;
    l->OnPointerClick(e);
    // A throwing handler never reaches the line that sets seen. Its exception is logged under the
    // event's name instead of leaving OnPointerClick.
    if (engine::test::Throws(h)) {
        EXPECT_TRUE(log->Contains("UIEventListener.OnClick", engine::LogType::Exception));
    } else {
        EXPECT_EQ(seen, label);
    }
    EXPECT_EQ(clicks, 1);
    // The listener died with its object, so l dangles and the test must stop before the second
    // click.
    if (h == Hostile::DestroySelf) {
        EXPECT_FALSE(ref);
        return;
    }
    // Still usable: a second click at once is a double click.
    l->OnPointerClick(e);
    // The first click counts towards the double click even if its handler threw, was replaced or
    // was cleared.
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(replaced, h == Hostile::ReplaceSelf ? 1 : 0);
    // A replaced or cleared handler ran once; a throwing one stays in place and runs for both
    // clicks.
    EXPECT_EQ(clicks, h == Hostile::ReplaceSelf || h == Hostile::ReenterClear ? 1 : 2);
    engine::Object::DestroyImmediate(go);
}

INSTANTIATE_TEST_SUITE_P(Hostile, UIEventListenerHostileTest,
                         ::testing::Values(Hostile::DestroySelf, Hostile::ReplaceSelf, Hostile::ReenterClear,
                                           Hostile::ThrowStd, Hostile::ThrowOther),
                         engine::test::HostileParamName);
