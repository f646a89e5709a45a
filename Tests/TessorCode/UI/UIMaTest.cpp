/*
 * Checks the window manager from definition to destruction. Windows are registered by id and path,
 * shown from templates onto one of four sorting layers, then refreshed, hidden, closed and
 * destroyed. The test windows write their callbacks to a shared list, and the tests compare that
 * list to prove both the order of calls and the absence of extra ones. The manager's state is
 * static, so each test defines its own ids and relies on the fixture to reset the manager
 * afterwards.
 */
#include <gtest/gtest.h>

#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/GraphicRaycaster.h"
#include "Engine/UI/Image.h"
#include "Tests/TessorCode/UI/UIScreensFixture.h"

using namespace Tessor;
using namespace uitest;
using VInUIMaTest = std::vector<std::string>;

namespace {

class UIMaTest : public ScreensTest {};

// The path gains the .prefab ending when it lacks one and is not given a second one. The name is
// the last path part without the ending, so Sub/Dir/Plain is found by name as Plain.
TEST_F(UIMaTest, DefinitionsNamesAndTheBarCase) {
    UIMa::AddUIInfo(5, "UI/Shop");
    UIMa::AddUIInfo(6, "UI/Bar.prefab");
    UIMa::AddUIInfo(7, "Sub/Dir/Plain");
    EXPECT_EQ(UIMa::mUIInfoDic[5].path, "UI/Shop.prefab");
    EXPECT_EQ(UIMa::mUIInfoDic[5].name, "Shop");
    EXPECT_EQ(UIMa::mUIInfoDic[6].path, "UI/Bar.prefab");
    EXPECT_EQ(UIMa::mUIInfoDic[6].name, "Bar");
    EXPECT_EQ(UIMa::mUIInfoDicStr["Plain"].id, 7);
    // Each id and name once: the first definition stays.
    UIMa::AddUIInfo(5, "UI/Other");
    EXPECT_EQ(UIMa::mUIInfoDic[5].name, "Shop");
    EXPECT_EQ(CountLog("already defined"), 1);
}

// Init reuses a child whose name matches a layer and creates the other three, which gives four
// children and not five.
TEST_F(UIMaTest, InitMakesLayersOnceAndReusesExistingChild) {
    auto* root = engine::SceneObject::CreateUI("Root");
    auto* popup = engine::SceneObject::CreateUI("Popup", root->transform());
    UIMa::Init(root);
    ASSERT_TRUE(UIMa::isInit);
    EXPECT_EQ(root->transform()->childCount(), 4u);
    EXPECT_EQ(UIMa::GetUILayer(UILayer::Popup).rt.TryGet(), popup->transform());
    const char* names[] = {"Background", "Default", "Popup", "Top"};
    // Layers are 1000 apart, so an order is the layer's index times 1000.
    int orders[] = {0, 1000, 2000, 3000};
    for (int i = 0; i < 4; ++i) {
        UILayerData d = UIMa::GetUILayer(static_cast<UILayer>(i));
        EXPECT_EQ(d.sortingOrder, orders[i]);
        ASSERT_NE(d.rt.TryGet(), nullptr);
        EXPECT_EQ(d.rt->gameObject()->name(), names[i]);
        // The Popup child came from the test and not from Init, so its anchors are not expected to
        // be stretched.
        if (i != 2) {
            EXPECT_EQ(d.rt->anchorMax(), engine::Vector2(1, 1));  // made by Init
        }
    }
    auto* other = engine::SceneObject::CreateUI("Other");
    // A second Init is ignored: the first root stays and the new object gets no layers.
    UIMa::Init(other);
    EXPECT_EQ(UIMa::UIRoot(), root);
    EXPECT_EQ(other->transform()->childCount(), 0u);
}

TEST_F(UIMaTest, ShowPlacesOnLayerWithCanvasAfterInitAndRefresh) {
    // Without a root Init makes its own, named UI.
    UIMa::Init(nullptr);
    ASSERT_NE(UIMa::UIRoot(), nullptr);
    EXPECT_EQ(UIMa::UIRoot()->name(), "UI");
    UIMa::AddUIInfo(5, "UI/Shop");
    UIMa::AddUIInfo(9, "UI/TopWin");
    auto* shop = UIMa::ShowUI<TestWindow>(5, std::any(1));
    ASSERT_NE(shop, nullptr);
    // OnInit ran before the window had its canvas.
    EXPECT_EQ(calls, (VInUIMaTest{"init 5 1", "refresh 5 1"}));
    EXPECT_EQ(shop->uiType(), 5);
    auto* canvas = shop->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingOrder(), 1000);
    EXPECT_NE(shop->GetComponent<engine::GraphicRaycaster>(), nullptr);
    EXPECT_EQ(shop->transform()->parent(), UIMa::GetUILayer(UILayer::Default).rt.TryGet());
    auto* rt = static_cast<engine::RectTransform*>(shop->transform());
    EXPECT_EQ(rt->anchorMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rt->anchorMax(), engine::Vector2(1, 1));
    EXPECT_EQ(rt->sizeDelta(), engine::Vector2(0, 0));

    // Shown again: only a refresh, no placement.
    calls.clear();
    // An offset of (3, 3) would be lost if the second show placed the window again.
    rt->set_anchoredPosition(engine::Vector2(3, 3));
    EXPECT_EQ(UIMa::ShowUI(5, std::any(2)), shop);
    EXPECT_EQ(calls, (VInUIMaTest{"refresh 5 2"}));
    EXPECT_EQ(rt->anchoredPosition(), engine::Vector2(3, 3));
    // Looking up by name reaches the same instance as looking up by id.
    EXPECT_EQ(UIMa::ShowUI("Shop"), shop);

    auto* top = UIMa::ShowUI<TestWindow>(9);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetComponent<engine::Canvas>()->sortingOrder(), 3000);
    EXPECT_EQ(top->transform()->parent()->gameObject()->name(), "Top");
    // The backdrop: the first child, black at alpha 36/255, covering the window.
    top->OnBaseInit();
    auto* mask = top->transform()->GetChild(0);
    auto* img = mask->gameObject()->GetComponent<engine::Image>();
    ASSERT_NE(img, nullptr);
    EXPECT_NEAR(img->color().a, 36.0f / 255.0f, 1e-6);
    EXPECT_EQ(static_cast<engine::RectTransform*>(mask)->anchorMax(), engine::Vector2(1, 1));
}

TEST_F(UIMaTest, DisplayDestroyAndFailures) {
    UIMa::Init(nullptr);
    UIMa::AddUIInfo(5, "UI/Shop");
    UIMa::AddUIInfo(6, "UI/Refuse");
    UIMa::AddUIInfo(7, "UI/Plain");
    UIMa::AddUIInfo(8, "UI/Missing");
    auto* shop = UIMa::ShowUI<TestWindow>(5);
    calls.clear();
    UIMa::DisplayUI(5, false);
    // Hiding a window that is already hidden must not raise a second close callback.
    UIMa::DisplayUI(5, false);
    EXPECT_FALSE(UIMa::IsShowUI(5));
    EXPECT_EQ(calls, (VInUIMaTest{"close 5"}));
    UIMa::DisplayUI(5, true);
    EXPECT_TRUE(UIMa::IsShowUI(5));
    EXPECT_EQ(calls, (VInUIMaTest{"close 5"}));  // showing this way does not refresh
    UIMa::RefreshUI(5, std::any(4));
    shop->CloseUI();
    EXPECT_FALSE(UIMa::IsShowUI(5));

    // After DestroyUI the old pointer must not be used again. The next show builds a new instance,
    // so init runs once more, and the dash stands for an empty argument.
    calls.clear();
    UIMa::DestroyUI(5);
    Step();
    EXPECT_EQ(UIMa::GetUIBase<BaseUI>(5), nullptr);
    BaseUI* again = UIMa::ShowUI(5);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(calls, (VInUIMaTest{"destroy 5", "init 5 -", "refresh 5 -"}));

    // OnInit refusing: an error, nothing recorded, a later show tries again.
    EXPECT_EQ(UIMa::ShowUI(6), nullptr);
    EXPECT_EQ(CountLog("UI init failed : 6  RefusingWindow"), 1);
    EXPECT_EQ(UIMa::GetUIBase<BaseUI>(6), nullptr);
    // The second attempt logs the error again, which shows that the refused window was not kept.
    EXPECT_EQ(UIMa::ShowUI(6), nullptr);
    EXPECT_EQ(CountLog("UI init failed : 6  RefusingWindow"), 2);
    // No BaseUI on the template, and no template.
    EXPECT_EQ(UIMa::ShowUI(7), nullptr);
    EXPECT_EQ(CountLog("没有UI_Base UI/Plain.prefab"), 1);
    EXPECT_EQ(UIMa::ShowUI(8), nullptr);
    EXPECT_EQ(CountLog("UI/Missing.prefab is not exit"), 1);
    // Undefined ids do nothing, silently.
    size_t lines = log->size();
    EXPECT_EQ(UIMa::ShowUI(99), nullptr);
    UIMa::DisplayUI(99, true);
    UIMa::DestroyUI(99);
    UIMa::RefreshUI(99);
    EXPECT_FALSE(UIMa::IsShowUI(99));
    EXPECT_EQ(UIMa::ShowUI("Nope"), nullptr);
    EXPECT_EQ(log->size(), lines);
    UIMa::AddSubUI(3, again);
    // Sub-windows are not checked for duplicates: the same window added twice counts as two
    // entries.
    UIMa::AddSubUI(3, again);
    EXPECT_EQ(UIMa::mSubUIDic[3].size(), 2u);
}

}  // namespace
