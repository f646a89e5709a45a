/*
 * Follows screens through UIBasicsMa from first show to destruction. ShowUI serves a name from the
 * mUIDic cache, or else loads the template under path, copies it below mUIRoot and initialises it;
 * either way a refresh follows. The screens' hooks write to the shared calls list, so the tests
 * check the order of hooks as well as the returned pointers. The manager's settings are static and
 * have to be in place before the first ShowUI.
 */
#include <gtest/gtest.h>

#include "Engine/Assets/Addressables.h"
#include "Engine/Core/RectTransform.h"
#include "Tests/TessorCode/UI/UIScreensFixture.h"

using namespace Tessor;
using namespace uitest;
using V = std::vector<std::string>;

namespace {

class UIBasicsMaTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        root = engine::SceneObject::CreateUI("Canvas");
        UIBasicsMa::mUIRoot = root;
        // The trailing slash is needed because the name is appended directly, as in
        // "Prefabs/UI/Missing".
        UIBasicsMa::path = "Prefabs/UI/";
    }
    engine::SceneObject* root = nullptr;
};

TEST_F(UIBasicsMaTest, ShowCreatesOnceUnderRootAndRefreshesEveryTime) {
    TestScreen* s = UIBasicsMa::ShowUI<TestScreen>(std::any(1));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->uiName(), "TestScreen");
    EXPECT_EQ(s->transform()->parent(), root->transform());
    // Local placement of the template kept under the root.
    EXPECT_EQ(static_cast<engine::RectTransform*>(s->transform())->anchoredPosition(),
              engine::Vector2(10, 20));
    EXPECT_EQ(UIBasicsMa::ShowUI<TestScreen>(std::any(2)), s);
    // The first show passes its argument to both init and refresh; the second show reaches refresh
    // alone.
    EXPECT_EQ(calls, (V{"init TestScreen 1", "refresh TestScreen 1", "refresh TestScreen 2"}));
    EXPECT_EQ(root->transform()->childCount(), 1u);

    // Closed: the same copy comes back with only a refresh.
    calls.clear();
    // Closing deactivates the copy but leaves it cached, which is why the next show returns the
    // same pointer without an init.
    EXPECT_EQ(UIBasicsMa::CloseUI("TestScreen"), s);
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_EQ(UIBasicsMa::ShowUI<TestScreen>(std::any(3)), s);
    EXPECT_TRUE(s->gameObject()->activeInHierarchy());
    EXPECT_EQ(calls, (V{"close TestScreen", "refresh TestScreen 3"}));

    // Destroyed: loaded and initialised again.
    calls.clear();
    // The pointer is still good for comparison here, but the Step below completes the destruction
    // and s must not be used after it.
    EXPECT_EQ(UIBasicsMa::DestroyUI<TestScreen>("TestScreen"), s);
    Step();
    EXPECT_EQ(UIBasicsMa::GetUI<TestScreen>("TestScreen"), nullptr);
    TestScreen* again = UIBasicsMa::ShowUI<TestScreen>(std::any(4));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(calls, (V{"close TestScreen", "init TestScreen 4", "refresh TestScreen 4"}));
}

TEST_F(UIBasicsMaTest, ExactClassLookupsAndNamedLookups) {
    // A DerivedScreen shown under its own name.
    auto* d = UIBasicsMa::ShowUI<TestScreen>("DerivedScreen", std::any(1));
    ASSERT_NE(d, nullptr);
    // The lookup without a name compares exact types, so the cached DerivedScreen is not found
    // even though it converts to TestScreen.
    EXPECT_EQ(UIBasicsMa::GetUI<TestScreen>(), nullptr);  // exact class only
    EXPECT_EQ(UIBasicsMa::CloseUI<TestScreen>(), nullptr);
    EXPECT_EQ(UIBasicsMa::GetUI<TestScreen>("DerivedScreen"), d);  // by name: derived matches
    EXPECT_EQ(UIBasicsMa::GetUI<DerivedScreen>(), d);

    // CloseUI<T>() hides without OnUIClose; by name it calls it.
    calls.clear();
    EXPECT_EQ(UIBasicsMa::CloseUI<DerivedScreen>(), d);
    EXPECT_FALSE(d->gameObject()->activeSelf());
    EXPECT_TRUE(calls.empty());
    // The close hook runs although the previous call has already hidden the screen.
    EXPECT_EQ(UIBasicsMa::CloseUI<DerivedScreen>("DerivedScreen"), d);
    EXPECT_EQ(calls, (V{"close DerivedScreen"}));

    // Result of another type: shown and cached, but the result is empty.
    EXPECT_EQ(UIBasicsMa::ShowUI<DerivedScreen>("TestScreen", std::any()), nullptr);
    EXPECT_NE(UIBasicsMa::GetUI<TestScreen>("TestScreen"), nullptr);
    EXPECT_EQ(UIBasicsMa::mUIDic.size(), 2u);
}

TEST_F(UIBasicsMaTest, UIDestroyOnlyHidesAndMissingTemplatesReport) {
    auto* s = UIBasicsMa::ShowUI<TestScreen>();
    calls.clear();
    s->UIDestroy();
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_EQ(UIBasicsMa::GetUI<TestScreen>("TestScreen"), s);
    s->UIClose();
    // One entry comes from UIDestroy and one from UIClose, which calls the hook again on a hidden
    // screen.
    EXPECT_EQ(calls, (V{"close TestScreen", "close TestScreen"}));

    EXPECT_EQ(UIBasicsMa::ShowUI("Missing"), nullptr);
    EXPECT_EQ(CountLog("没有找到UI: Prefabs/UI/Missing"), 1);
    EXPECT_EQ(UIBasicsMa::ShowUI("Missing"), nullptr);
    EXPECT_EQ(CountLog("没有找到UI: Prefabs/UI/Missing"), 2);  // tried again
    // A template without a screen component: an error, no copy left, nothing cached.
    size_t children = root->transform()->childCount();
    EXPECT_EQ(UIBasicsMa::ShowUI("NoScreen"), nullptr);
    EXPECT_EQ(CountLog("Prefabs/UI/NoScreen has no screen component"), 1);
    // No Step runs before this count, so the rejected copy has to leave the root at once.
    EXPECT_EQ(root->transform()->childCount(), children);
    EXPECT_EQ(UIBasicsMa::GetUI<BaseBasicsUI>("NoScreen"), nullptr);
    // Closing or destroying what is not cached does nothing.
    EXPECT_EQ(UIBasicsMa::CloseUI("Nope"), nullptr);
    EXPECT_EQ(UIBasicsMa::DestroyUI<BaseBasicsUI>("Nope"), nullptr);
}

TEST_F(UIBasicsMaTest, TwoNamesGiveTwoCopiesAndNoPathUsesBareName) {
    UIBasicsMa::path.clear();
    EXPECT_EQ(UIBasicsMa::ShowUI("TestScreen"), nullptr);
    EXPECT_EQ(CountLog("没有找到UI: TestScreen"), 1);
    UIBasicsMa::path = "Prefabs/UI/";
    auto* a = UIBasicsMa::ShowUI<TestScreen>("TestScreen", std::any());
    auto* b = UIBasicsMa::ShowUI<TestScreen>("DerivedScreen", std::any());
    EXPECT_NE(a, b);
    // Both copies are cached and both convert to TestScreen, but only a has exactly that class.
    EXPECT_EQ(UIBasicsMa::GetUI<TestScreen>(), a);

    // A cached screen destroyed from outside is loaded again, with a warning.
    engine::Object::DestroyImmediate(a->gameObject());
    calls.clear();
    auto* c = UIBasicsMa::ShowUI<TestScreen>("TestScreen", std::any(7));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(calls, (V{"init TestScreen 7", "refresh TestScreen 7"}));
    EXPECT_EQ(CountLog("was destroyed outside the manager"), 1);
}

TEST_F(UIBasicsMaTest, AddressModeLoadsThroughTheCatalogAndReleasesTheLoad) {
    engine::Addressables::ReloadCatalog();
    UIBasicsMa::isAddress = true;
    auto* s = UIBasicsMa::ShowUI<TestScreen>();
    ASSERT_NE(s, nullptr);
    auto* tmpl = engine::Resources::Load<engine::SceneObject>("Prefabs/UI/TestScreen");
    // The hold taken by the load is given back once the copy exists, while the copy itself stays
    // shown.
    EXPECT_EQ(engine::Addressables::HoldCount(tmpl), 0);
    EXPECT_EQ(UIBasicsMa::ShowUI("DerivedScreen"), nullptr);
    // Address mode appends ".prefab" to the key. DerivedScreen loads by path in the tests above
    // but is not found through the catalog.
    EXPECT_EQ(CountLog("没有找到UI: Prefabs/UI/DerivedScreen.prefab"), 1);
}

}  // namespace
