/*
 * Drives the floating-text window frame by frame and checks when queued texts start, how they move
 * and what happens to their nodes afterwards. A shown text waits in the window's queue, gets a
 * node that is switched on, and the node goes to a shared static list for reuse when it finishes.
 * Because that list outlives a single test, the fixture empties it before and after each one.
 * Separate tests cover the system pops, which are destroyed at the end, and the default
 * message-box service.
 */
#include <gtest/gtest.h>

#include "Engine/UI/Text.h"
#include "TessorCode/UI/PopUpBox.h"
#include "TessorCode/UI/UIMa.h"
#include "TessorCode/UI/UIPop.h"
#include "TessorCode/UI/UIPopTool.h"
#include "TessorCode/UI/USystemPop.h"
#include "Tests/Engine/UI/UITestFixture.h"

using namespace engine;
using namespace Tessor;

namespace {

// Builds the window the way the tests need it: the root is registered first, the template is
// switched off so that it is not itself a visible text, and the template is assigned before OnInit
// runs.
class UIPopTest : public engine::test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        UIPop::mNodeList.clear();
        Screen::SetSize(1080, 1920);
        UIMa::set_UIRoot(canvasObj);
        RectTransform* tmpl = Child("PopTemplate", nullptr, {400, 60});
        tmpl->gameObject()->AddComponent<Text>();
        auto* node = tmpl->gameObject()->AddComponent<UIPopText>();
        tmpl->gameObject()->SetActive(false);
        SceneObject* win = Child("UIPop", nullptr, {1080, 1920})->gameObject();
        win->AddComponent<Canvas>();
        pop = win->AddComponent<UIPop>();
        pop->mNode = node;
        pop->OnInit({});
    }
    void TearDown() override {
        // The static list would otherwise carry references to this test's nodes into the next
        // test, and the root must not keep pointing at this test's canvas.
        UIPop::mNodeList.clear();
        UIMa::set_UIRoot(nullptr);
        UITest::TearDown();
    }
    // The shown floating texts, in child order.
    std::vector<UIPopText*> Active() const {
        std::vector<UIPopText*> out;
        for (size_t i = 0; i < pop->transform()->childCount(); ++i) {
            auto* n = pop->transform()->GetChild(i)->gameObject()->GetComponent<UIPopText>();
            if (n && n->gameObject()->activeSelf()) out.push_back(n);
        }
        return out;
    }
    UIPop* pop = nullptr;
};

TEST_F(UIPopTest, QueuedTextsAppearInOrderMoreThanFourTenthsApart) {
    UIPopTool::ShowPop("a");
    UIPopTool::ShowPop("b");
    UIPopTool::ShowPop("c");
    EXPECT_EQ(pop->GetComponent<Canvas>()->sortingOrder(), 8000);
    std::vector<std::pair<std::string, float>> seen;
    for (int i = 0; i < 120; ++i) {
        Step(1);
        // A time counter of exactly zero marks the frame in which a text starts, so each text is
        // recorded once although it stays active for many frames.
        for (UIPopText* n : Active())
            if (n->mTime.timeCounter == 0.0f) seen.emplace_back(n->mPop.text, Time::time());
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "a");
    EXPECT_EQ(seen[1].first, "b");
    EXPECT_EQ(seen[2].first, "c");
    // "More than 0.4 s" on a 60 Hz clock: 24 or 25 frames, never fewer.
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].second - seen[i - 1].second, 0.4f - 1e-4f);
        EXPECT_LT(seen[i].second - seen[i - 1].second, 0.4f + 2 * kFrame);
    }
}

TEST_F(UIPopTest, LoadingHoldsTheQueueUntilItEnds) {
    // A full second is well past the 0.4 s spacing, so a text still in the queue is being held by
    // the loading state and not by the ordinary wait between texts.
    pop->OnLoadingShow(true);
    UIPopTool::ShowPop("held");
    StepSeconds(1.0f);
    EXPECT_TRUE(Active().empty());
    EXPECT_EQ(pop->mQueue.size(), 1u);
    pop->OnLoadingShow(false);
    Step(2);
    ASSERT_EQ(Active().size(), 1u);
    EXPECT_EQ(Active()[0]->mPop.text, "held");
}

TEST_F(UIPopTest, PlainTextRisesAndIsRecycledAfterOneSecond) {
    UIPopTool::ShowPop("up");
    StepSeconds(0.45f);
    ASSERT_EQ(Active().size(), 1u);
    UIPopText* n = Active()[0];
    // Steps by what is left until the node's own counter reads 0.5, since the exact start frame
    // depends on the spacing wait. The text has then risen about 50; at that average rate one
    // frame is about 1.7, which the tolerance of 2 covers.
    StepSeconds(0.5f - n->mTime.timeCounter);
    EXPECT_NEAR(n->mTransform->anchoredPosition().y, 50.0f, 2.0f);
    EXPECT_FLOAT_EQ(n->mTransform->anchoredPosition().x, 0.0f);
    // Takes the counter to about 1.02 s, just past the one-second life, so the node is off and
    // stored.
    StepSeconds(0.52f);
    EXPECT_FALSE(n->gameObject()->activeSelf());
    ASSERT_EQ(UIPop::mNodeList.size(), 1u);
    // The next text reuses the node.
    UIPopTool::ShowPop("again");
    Step(2);
    ASSERT_EQ(Active().size(), 1u);
    EXPECT_EQ(Active()[0], n);
}

TEST_F(UIPopTest, ScrollingTextCrossesTheRootAndIsRecycledAtTheFarSide) {
    UIPopTool::ShowBulletPop("bullet");
    StepSeconds(0.45f);
    ASSERT_EQ(Active().size(), 1u);
    UIPopText* n = Active()[0];
    // The text travels from 1080 to -1080, one root width either side of the centre. Its start
    // height may be at most 1920 / 2 - 30 = 930.
    EXPECT_NEAR(n->mStartPos.x, 1080.0f, 0.01f);
    EXPECT_FLOAT_EQ(n->mEndPos.x, -1080.0f);
    EXPECT_LE(n->mStartPos.y, 1920.0f / 2 - 30);
    // It is still active 8.35 s after the call and gone at 8.55 s, which brackets a crossing of
    // about eight seconds.
    StepSeconds(7.9f);
    EXPECT_TRUE(n->gameObject()->activeSelf());
    StepSeconds(0.2f);
    EXPECT_FALSE(n->gameObject()->activeSelf());
    EXPECT_TRUE(log->Contains("弹幕回收完毕"));
}

TEST_F(UIPopTest, NodeStackSkipsDestroyedNodes) {
    UIPopTool::ShowPop("x");
    // 1.6 s covers the possible 0.4 s wait plus the one-second life, so the node is back in the
    // list.
    StepSeconds(1.6f);
    ASSERT_EQ(UIPop::mNodeList.size(), 1u);
    // Destroying the object leaves its dead entry in the list, so taking a node must skip such
    // entries and still find or make one for the next text.
    Object::DestroyImmediate(UIPop::mNodeList.back()->gameObject());
    UIPopTool::ShowPop("y");
    StepSeconds(0.5f);
    ASSERT_EQ(Active().size(), 1u);
    EXPECT_EQ(Active()[0]->mPop.text, "y");
}

// Without a template nothing can be shown: one error line, the waiting texts
// dropped, and a text queued later is dropped too without another line.
TEST_F(UIPopTest, WithoutATemplateTheQueueIsDroppedWithOneError) {
    Object::DestroyImmediate(pop->mNode->gameObject());
    UIPopTool::ShowPop("a");
    UIPopTool::ShowPop("b");
    StepSeconds(2.0f);
    EXPECT_EQ(CountLog("no floating-text template"), 1);
    EXPECT_TRUE(pop->mQueue.empty());
    UIPopTool::ShowPop("c");
    StepSeconds(1.0f);
    EXPECT_TRUE(pop->mQueue.empty());
    EXPECT_EQ(CountLog("no floating-text template"), 1);
    EXPECT_TRUE(Active().empty());
}

TEST_F(UIPopTest, SystemPopsRiseAndVanishOnTheirOwnClock) {
    SceneObject* first = UIPopTool::SystemPop("one");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "POP");
    auto* t = first->GetComponent<Text>();
    EXPECT_EQ(t->fontSize(), 45);
    EXPECT_FALSE(t->raycastTarget());
    // The position is meaningless before the first layout pass, so the starting height is read one
    // frame later.
    Step(1);  // placed by the first layout pass
    const float y0 = first->transform()->position().y;
    StepSeconds(0.5f);
    EXPECT_NEAR(first->transform()->position().y - y0, 25.0f, 1.0f);
    // References are used from here on because the objects get destroyed; a raw pointer would
    // dangle. The second pop starts about 0.5 s after the first, so after 1.05 s the first is gone
    // and the second remains, and another 0.5 s ends that one too.
    Ref<SceneObject> a(first), b(UIPopTool::SystemPop("two"));
    StepSeconds(1.05f);
    EXPECT_TRUE(a.IsNull());
    EXPECT_FALSE(b.IsNull());
    StepSeconds(0.5f);
    EXPECT_TRUE(b.IsNull());
}

TEST(PopUpBoxTest, DefaultServiceLogsBothKinds) {
    LogCapture log(true);
    // Setting null drops any service installed earlier; the accessor then still returns a usable
    // object, the default PopUpBox, which writes both kinds of message to the log.
    IPopUpBoxMa::SetIPopUpBox(nullptr);
    IPopUpBoxMa::I().Box("box-msg");
    IPopUpBoxMa::I().PopBox("pop-msg");
    EXPECT_NE(dynamic_cast<PopUpBox*>(&IPopUpBoxMa::I()), nullptr);
    EXPECT_TRUE(log.Contains("box-msg"));
    EXPECT_TRUE(log.Contains("pop-msg"));
}

}  // namespace

// A node given back twice is stored once: two later texts get two nodes.
TEST_F(UIPopTest, ANodeGivenBackTwiceIsStoredOnce) {
    UIPopTool::ShowPop("x");
    StepSeconds(1.6f);
    ASSERT_EQ(UIPop::mNodeList.size(), 1u);
    UIPopText* node = UIPop::mNodeList.back().TryGet();
    ASSERT_NE(node, nullptr);
    // The node is already in the list, so this second return must change nothing. A duplicate
    // entry would hand the same node to both texts below, and the second would overwrite the
    // first.
    UIPop::ReuseNode(node);
    EXPECT_EQ(UIPop::mNodeList.size(), 1u);
    UIPopTool::ShowPop("first text");
    UIPopTool::ShowPop("second");
    // At 0.9 s the second text has started, 0.4 s behind the first, and the first has not yet used
    // up its one second, so both are visible together.
    StepSeconds(0.9f);
    auto shown = Active();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[0]->mPop.text, "first text");
    EXPECT_EQ(shown[1]->mPop.text, "second");
}
