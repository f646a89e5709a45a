/*
 * Drives the UI event system with scripted touches and clicks and checks what is hit, in what
 * order, and which handlers are told. The input tests place images on the fixture's canvas, queue
 * input, Step frames so that it is consumed, then read logs or counters. The raycast checks skip
 * input and pass a hand-filled position to EventSystem::RaycastAll or to one canvas's raycaster.
 * The later tests destroy objects or throw in the middle of a delivery and check that the
 * remaining handlers and, for pointer handlers, later clicks still work.
 */
#include <gtest/gtest.h>

#include "Engine/Input/ScriptedInput.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/EventTrigger.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Mask.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/Toggle.h"
#include "Tests/Engine/UI/UITestFixture.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace engine;

namespace {

// Records every pointer event it gets.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    std::vector<std::string> log;
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    // The click count is part of the entry, so a test expecting "click1" also checks that the tap
    // counted as a single click.
    void OnPointerClick(PointerEventData& e) override {
        log.push_back("click" + std::to_string(e.clickCount));
    }
    void OnPointerEnter(PointerEventData&) override { log.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { log.push_back("exit"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(PointerEventData&) override { log.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

class EventSystemTest : public engine::test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        input = ScriptedInput::Install();
    }
    // A null parent puts the image on the fixture's canvas. With the default placement pos is an
    // offset from the screen centre, (360, 640) in these tests, so {0, 200} lands at (360, 840).
    Image* Img(const std::string& name, Transform* parent, Vector2 size, Vector2 pos = {0, 0}) {
        return Child(name, parent, size, pos)->gameObject()->AddComponent<Image>();
    }
    std::shared_ptr<ScriptedInput> input;
};

TEST_F(EventSystemTest, RaycastAllListsHitsFrontToBack) {
    Image* back = Img("back", nullptr, {400, 400});
    Image* front = Img("front", nullptr, {100, 100});
    Image* child = Img("child", back->transform(), {50, 50});
    Image* ignored = Img("ignored", nullptr, {500, 500});
    // This image is the largest and a later sibling than front, so it would show up ahead of front
    // in the lists below if raycastTarget were not honoured.
    ignored->set_raycastTarget(false);
    // A second canvas sorted above the first.
    auto* topObj = SceneObject::CreateUI("Top");
    auto* top = topObj->AddComponent<Canvas>();
    topObj->AddComponent<GraphicRaycaster>();
    top->set_sortingOrder(5);
    Image* overlay = Img("overlay", topObj->transform(), {80, 80});

    PointerEventData e;
    e.position = Vector2(360, 640);
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(e, hits);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject->name());
    // The canvas with order 5 comes first whatever its size. Within the other canvas a later
    // sibling covers an earlier one and its children, so front precedes child, and a child covers
    // its parent, so child precedes back.
    EXPECT_EQ(names, (std::vector<std::string>{"overlay", "front", "child", "back"}));
    // One canvas's raycaster gives its own hits in the same topmost-first order.
    std::vector<RaycastResult> own;
    // The overlay is missing from this list because it belongs to the other canvas.
    canvasObj->GetComponent<GraphicRaycaster>()->Raycast(e, own);
    names.clear();
    for (auto& h : own) names.push_back(h.gameObject->name());
    EXPECT_EQ(names, (std::vector<std::string>{"front", "child", "back"}));
    (void)child;
    (void)front;
    (void)overlay;

    // Outside the small ones only the big one is hit; a canvas group can block.
    e.position = Vector2(360 + 150, 640);
    // At 150 to the right of the centre only back, reaching 200, is under the point; front reaches
    // 50, overlay 40 and child 25. The same vector is passed again, so a size of one also shows
    // that the earlier four hits were replaced, not added to.
    EventSystem::RaycastAll(e, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject, back->gameObject());
    back->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EventSystem::RaycastAll(e, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(EventSystemTest, NestedOverrideSortingAndCameraCanvasHits) {
    // A nested canvas with its own order sorts above its root's other content.
    Image* big = Img("big", nullptr, {300, 300});
    auto* nestedObj = Child("nested", nullptr, {100, 100})->gameObject();
    auto* nested = nestedObj->AddComponent<Canvas>();
    nestedObj->AddComponent<GraphicRaycaster>();
    Image* inNested = Img("inNested", nestedObj->transform(), {100, 100});
    Image* later = Img("later", nullptr, {200, 200});  // drawn after the nested canvas
    PointerEventData e;
    e.position = Vector2(360, 640);
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(e, hits);
    ASSERT_EQ(hits.size(), 3u);
    // Until overrideSorting is set, the nested canvas keeps its place in the hierarchy, and the
    // younger sibling later covers it.
    EXPECT_EQ(hits[0].graphic, later);
    nested->overrideSorting = true;
    nested->set_sortingOrder(1);
    EventSystem::RaycastAll(e, hits);
    EXPECT_EQ(hits[0].graphic, inNested);
    EXPECT_EQ(hits[2].graphic, big);

    // A camera canvas in front of a perspective camera maps the screen the same way.
    auto* camObj = SceneObject::Create("cam");
    auto* cam = camObj->AddComponent<Camera>();
    auto* camCanvasObj = SceneObject::CreateUI("CamCanvas");
    auto* camCanvas = camCanvasObj->AddComponent<Canvas>();
    camCanvasObj->AddComponent<GraphicRaycaster>();
    camCanvas->renderMode = RenderMode::ScreenSpaceCamera;
    camCanvas->worldCamera = cam;
    camCanvas->set_sortingOrder(10);
    Canvas::ForceUpdateCanvases();
    Image* corner = Img("corner", camCanvasObj->transform(), {100, 100});
    auto* crt = static_cast<RectTransform*>(corner->transform());
    // Both anchors sit on the canvas's lower-left corner, so anchoredPosition is measured from
    // there and not from the centre as for the other images.
    crt->set_anchorMin(Vector2(0, 0));
    crt->set_anchorMax(Vector2(0, 0));
    crt->set_anchoredPosition(Vector2(100, 100));  // screen pixels 50..150
    e.position = Vector2(120, 80);
    EventSystem::RaycastAll(e, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].graphic, corner);
    // Ten pixels past the right edge of corner. The centred images do not reach this far either:
    // big, the widest, starts at x 210, so the list must be empty.
    e.position = Vector2(160, 80);
    EventSystem::RaycastAll(e, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(EventSystemTest, TapDeliversDownUpClickToNearestHandlerAncestor) {
    Image* panel = Img("panel", nullptr, {400, 400});
    auto* rec = panel->gameObject()->AddComponent<Recorder>();
    Img("label", panel->transform(), {100, 100});  // no handler: events bubble to the panel
    input->Tap(Vector2(360, 640));
    Step(3);
    // A touch does not hover beforehand, so enter arrives with the press, and exit follows the
    // click once the finger is gone.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"enter", "down", "up", "click1", "exit"}));
}

TEST_F(EventSystemTest, ReleaseElsewhereIsNoClickAndDragFollowsThreshold) {
    Image* a = Img("a", nullptr, {200, 200}, {0, 200});
    auto* rec = a->gameObject()->AddComponent<Recorder>();
    input->TouchBegin(0, Vector2(360, 840));
    Step();
    // Five pixels from the press point: no begin or drag is logged for this move. The next one is
    // 20 pixels away and starts the drag.
    input->TouchMove(0, Vector2(365, 840));  // under the threshold
    Step();
    input->TouchMove(0, Vector2(380, 840));
    Step();
    // The image covers y 740 to 940, so this point is outside it. The object still gets the drag
    // because it owns the press, but it also gets exit.
    input->TouchMove(0, Vector2(360, 300));  // off the object, still dragging it
    Step();
    input->TouchEnd(0, Vector2(360, 300));
    Step();
    // The pressed object hears up and end although the finger is elsewhere. There is no click,
    // since the release did not land on it.
    EXPECT_EQ(rec->log,
              (std::vector<std::string>{"enter", "down", "begin", "drag", "exit", "drag", "up", "end"}));
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhileInteractable) {
    Image* img = Img("btn", nullptr, {200, 100});
    auto* b = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    int id = b->onClick.AddListener([&] { ++clicks; });
    input->Click(Vector2(360, 640));
    Step(3);
    EXPECT_EQ(clicks, 1);
    b->set_interactable(false);
    input->Click(Vector2(360, 640));
    Step(3);
    EXPECT_EQ(clicks, 1);
    b->set_interactable(true);
    img->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    // Press skips the pointer path, so this shows that the button itself honours the group's
    // interactable flag, not just the raycast or the event delivery.
    b->Press();
    EXPECT_EQ(clicks, 1);
    img->gameObject()->GetComponent<CanvasGroup>()->interactable = true;
    b->onClick.RemoveListener(id);
    // The group allows input again here, so the count stays at 1 only because the listener was
    // removed by its id.
    b->Press();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, EventTriggerEntriesByType) {
    Image* img = Img("t", nullptr, {200, 100});
    auto* trig = img->gameObject()->AddComponent<EventTrigger>();
    std::vector<std::string> got;
    trig->Add(EventTriggerType::PointerDown, [&](PointerEventData&) { got.push_back("down"); });
    trig->Add(EventTriggerType::PointerClick, [&](PointerEventData&) { got.push_back("click"); });
    input->Tap(Vector2(360, 640));
    Step(3);
    // The tap also raises an up event, but a type without an entry adds nothing.
    EXPECT_EQ(got, (std::vector<std::string>{"down", "click"}));
}

TEST_F(EventSystemTest, ToggleGroupKeepsOneOn) {
    auto* groupObj = Child("group", nullptr, {10, 10})->gameObject();
    auto* group = groupObj->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // The offsets come out as -150, 0 and 150. With a width of 100 the toggles do not overlap,
        // so the tap at 360 + 150 reaches toggle 2 alone.
        Image* img =
            Img("tg" + std::to_string(i), nullptr, {100, 100}, {static_cast<float>(i * 150 - 150), 0});
        auto* t = img->gameObject()->AddComponent<Toggle>();
        // Set before the listener is added, and without notifying, so changes starts empty with
        // toggle 0 on.
        t->SetIsOnWithoutNotify(i == 0);
        t->set_group(group);
        t->onValueChanged.AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    input->Tap(Vector2(360 + 150, 640));
    Step(3);
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    // The group switches the old toggle off, and its listener hears that, before the new one
    // reports on. Toggle 1 was off already and stays silent.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "2+"}));
    // The only toggle on cannot be switched off.
    toggles[2]->set_isOn(false);
    EXPECT_TRUE(toggles[2]->isOn());
    // With this flag set the very same set_isOn(false) call goes through and leaves the group with
    // no toggle on.
    group->allowSwitchOff = true;
    toggles[2]->set_isOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(EventSystemTest, ScrollRectDragsClampedAndMasksClipHits) {
    RectTransform* view = Child("view", nullptr, {200, 200});
    // The view needs a graphic to be hit by the presses below; the content has none of its own.
    view->gameObject()->AddComponent<Image>();
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = Child("content", view, {200, 600});
    // The content hangs from the view's top edge and is as wide as the view, so anchoredPosition.y
    // is how far it has been pushed up. With 600 of content in a view of 200, the range is 0 to
    // 400.
    content->set_anchorMin(Vector2(0, 1));
    content->set_anchorMax(Vector2(1, 1));
    content->set_pivot(Vector2(0.5f, 1));
    content->set_sizeDelta(Vector2(0, 600));
    content->set_anchoredPosition(Vector2(0, 0));
    scroll->content = content;
    scroll->horizontal = false;
    std::vector<Vector2> values;
    scroll->onValueChanged.AddListener([&](Vector2 v) { values.push_back(v); });
    EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f, 1e-4);  // at the top

    input->TouchBegin(0, Vector2(360, 640));
    Step();
    input->TouchMove(0, Vector2(360, 650));  // the drag begins here
    Step();
    input->TouchMove(0, Vector2(360, 850));
    Step();
    input->TouchEnd(0, Vector2(360, 850));
    Step();
    // Only the travel after the drag began counts: 850 - 650 = 200, not the 210 from the press.
    // That is half of the 400 range, hence the normalized 0.5.
    EXPECT_NEAR(content->anchoredPosition().y, 200, 1e-3);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.5f, 1e-4);
    ASSERT_FALSE(values.empty());
    // Dragging far beyond the end clamps at the bottom.
    input->TouchBegin(0, Vector2(360, 640));
    Step();
    input->TouchMove(0, Vector2(360, 650));
    Step();
    input->TouchMove(0, Vector2(360, 1200));
    Step();
    input->TouchEnd(0, Vector2(360, 1200));
    Step();
    // Starting from 200, the drag of 1200 - 650 = 550 would reach 750, but the position stops at
    // 600 - 200 = 400.
    EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.0f, 1e-4);

    scroll->set_verticalNormalizedPosition(1.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3);
    // A content image below the view is clipped by the mask: no hit there.
    Image* item = Img("item", content, {100, 100});
    // With the content back at the top its centre is at y 440, so the item is centred on 290,
    // exactly the point tested. The view ends at 540, so only the mask can keep the item from
    // being hit.
    static_cast<RectTransform*>(item->transform())->set_anchoredPosition(Vector2(0, -150));
    PointerEventData e;
    e.position = Vector2(360, 290);
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(e, hits);
    EXPECT_TRUE(hits.empty());
}

}  // namespace

namespace {
using engine::test::Hostile;

// A handler that takes a hostile action on the moment it is told.
class HostileHandler : public Behaviour,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler {
public:
    Hostile onDown = Hostile::None, onUp = Hostile::None;
    // Held as a Ref because the neighbour may already be destroyed when the action runs.
    Ref<Component> next;
    // Owned by the test so that it can still be read after the handler is destroyed. It must be
    // set before the first event, as Act writes through it at once.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { Act("down", onDown); }
    void OnPointerUp(PointerEventData&) override { Act("up", onUp); }
    void OnPointerClick(PointerEventData&) override { Act("click", Hostile::None); }
    // Logs first and acts second, because two of the actions destroy this very component. Nothing
    // after the switch may touch a member.
    void Act(const std::string& what, Hostile h) {
        log->push_back(what);
        switch (h) {
            case Hostile::DestroySelf:
                Object::DestroyImmediate(gameObject());
                break;
            // Removes this component alone and leaves the object with its second handler in place,
            // whereas DestroySelf above takes the whole object with both.
            case Hostile::DestroyHost:
                Object::DestroyImmediate(this);
                break;
            case Hostile::DestroyNext:
                engine::test::DestroyNowIfAlive(next);
                break;
            default:
                engine::test::ThrowIfAsked(h);
        }
    }
};

class EventSystemHostileTest : public EventSystemTest, public ::testing::WithParamInterface<Hostile> {};
}  // namespace

// Two handlers on one button; the first acts on pointer down, then on pointer up.
TEST_P(EventSystemHostileTest, PointerHandlersOfOneObject) {
    // The first pass acts on the down event, the second on the up event, each with a newly built
    // button.
    for (int onUp = 0; onUp < 2; ++onUp) {
        Image* img = Img("btn", nullptr, {200, 100});
        auto* first = img->gameObject()->AddComponent<HostileHandler>();
        // Handlers hear an event in the order they were added, so first acts before second is
        // told; the expectations below depend on this.
        auto* second = img->gameObject()->AddComponent<HostileHandler>();
        std::vector<std::string> firstLog, secondLog;
        first->log = &firstLog;
        second->log = &secondLog;
        first->next = second;
        (onUp ? first->onUp : first->onDown) = GetParam();
        // Tracks the object by Ref because the raw pointers may dangle once the click has been
        // delivered.
        Ref<SceneObject> btn(img->gameObject());
        Ref<HostileHandler> firstRef(first), secondRef(second);
        input->Click(Vector2(360, 640));
        Step(3);
        // The second handler hears each moment once while it is there, and no
        // moment reaches a destroyed handler.
        std::vector<std::string> all = {"down", "up", "click"};
        // The first n moments of a full click: upTo(2) is down and up, upTo(0) is nothing.
        auto upTo = [&](size_t n) { return std::vector<std::string>(all.begin(), all.begin() + n); };
        switch (GetParam()) {
            case Hostile::DestroySelf:
                EXPECT_EQ(firstLog, upTo(onUp ? 2 : 1));
                // Acting on up, first has heard down and up, while second heard only down, because
                // the object is gone before its turn. Acting on down, second hears nothing at all.
                EXPECT_EQ(secondLog, upTo(onUp ? 1 : 0));
                EXPECT_TRUE(btn.IsNull());
                break;
            case Hostile::DestroyHost:
                EXPECT_EQ(firstLog, upTo(onUp ? 2 : 1));
                // The object survives losing its first handler, so second still gets the current
                // event and the rest of the click.
                EXPECT_EQ(secondLog, all);
                break;
            case Hostile::DestroyNext:
                EXPECT_EQ(firstLog, all);
                EXPECT_EQ(secondLog, upTo(onUp ? 1 : 0));
                break;
            default:
                EXPECT_EQ(firstLog, all);
                EXPECT_EQ(secondLog, all);
        }
        // Both logs were full in the throwing cases too, so the exception was caught per handler
        // and reported to the log, without cutting off the second one.
        if (engine::test::Throws(GetParam())) {
            EXPECT_TRUE(log->Contains("EventSystem"));
        }
        // The event system goes on: a fresh button is clicked.
        engine::test::DestroyNowIfAlive(btn);
        Image* fresh = Img("fresh", nullptr, {200, 100});
        auto* b = fresh->gameObject()->AddComponent<Button>();
        int clicks = 0;
        b->onClick.AddListener([&] { ++clicks; });
        input->Click(Vector2(360, 640));
        Step(3);
        EXPECT_EQ(clicks, 1);
        // Both passes click the same spot, so the canvas is cleared before the next button is
        // built.
        Object::DestroyImmediate(fresh->gameObject());
    }
}

// Only the actions that Act carries out are listed, with None as the baseline where both handlers
// hear everything.
INSTANTIATE_TEST_SUITE_P(Hostile, EventSystemHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroySelf, Hostile::DestroyHost,
                                           Hostile::DestroyNext, Hostile::ThrowStd, Hostile::ThrowOther),
                         engine::test::HostileParamName);

// A button whose click listener destroys the button; the other listeners of the
// pass still run once, and a listener that throws does not stop them.
TEST_F(EventSystemTest, ButtonListenersMayDestroyTheButtonOrThrow) {
    Image* img = Img("btn", nullptr, {200, 100});
    auto* b = img->gameObject()->AddComponent<Button>();
    int before = 0, after = 0;
    b->onClick.AddListener([&] { ++before; });
    // Throws an int, so a catch of std::exception alone would miss it.
    b->onClick.AddListener([] { throw 3; });
    // Keeps its own copy of the object pointer, so the closure does not go through the button it
    // is about to destroy.
    b->onClick.AddListener([go = img->gameObject()] { Object::DestroyImmediate(go); });
    b->onClick.AddListener([&] { ++after; });
    Ref<SceneObject> btn(img->gameObject());
    input->Click(Vector2(360, 640));
    Step(3);
    EXPECT_TRUE(btn.IsNull());
    EXPECT_EQ(before, 1);
    // This listener comes after the one that destroyed the button, so the running pass must not
    // depend on the button still being alive.
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log->Contains("UIEvent"));
}
