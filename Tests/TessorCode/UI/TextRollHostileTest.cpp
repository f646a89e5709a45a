// A scrolling band whose onNodeOne destroys, edits the item list, replaces
// itself, throws or runs the band again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TessorCode/UI/TextRoll.h"
#include "Tests/Engine/UI/UITestFixture.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace engine;
using namespace Tessor;
using engine::test::Hostile;

namespace {

class TextRollHostileTest : public engine::test::UITest, public ::testing::WithParamInterface<Hostile> {};

// Two items pass the band's left edge in one frame; onNodeOne acts on the first.
TEST_P(TextRollHostileTest, ItemsWrappedInOnePass) {
    const Hostile h = GetParam();
    RectTransform* band = Child("Band", nullptr, {300, 40});
    band->set_pivot({0.5f, 0.5f});
    Ref<SceneObject> bandRef(band->gameObject());
    RectTransform* items[3];
    const float xs[3] = {-149.0f, -149.5f, 51.0f};
    for (int i = 0; i < 3; ++i) {
        items[i] = Child("T" + std::to_string(i), band, {100, 40}, {xs[i], 5});
        items[i]->set_pivot({0, 0.5f});
    }
    Ref<RectTransform> item1(items[1]), item2(items[2]);
    auto* roll = band->gameObject()->AddComponent<TextRoll>();
    Ref<TextRoll> rollRef(roll);
    roll->speed = 60;  // one unit a frame
    std::vector<RectTransform*> wrapped;
    int replaced = 0;
    bool acted = false;
    const std::string label(64, 'w');
    std::string seen;
    roll->onNodeOne = [&, label](RectTransform* r) {
        wrapped.push_back(r);
        if (!acted) {
            acted = true;
            switch (h) {
                case Hostile::DestroyHost:
                    Object::DestroyImmediate(band->gameObject());
                    break;
                case Hostile::DestroySelf:
                    Object::DestroyImmediate(r->gameObject());
                    break;
                case Hostile::DestroyNext:
                    Object::DestroyImmediate(items[1]->gameObject());
                    break;
                case Hostile::ReenterAdd:
                    roll->rectList.emplace_back(Child("T3", band, {100, 40}, {0, 5}));
                    break;
                case Hostile::ReenterRemove:
                    roll->rectList.erase(roll->rectList.begin());
                    break;
                case Hostile::ReenterClear:
                    roll->rectList.clear();
                    break;
                case Hostile::ReplaceSelf:
                    roll->onNodeOne = [&](RectTransform*) { ++replaced; };
                    break;
                case Hostile::Recurse:
                    roll->Update();
                    break;
                default:
                    engine::test::ThrowIfAsked(h);
            }
        }
        seen = label;  // the running closure is still whole
    };
    Step(1);
    if (engine::test::Throws(h)) {
        EXPECT_EQ(log->Count(LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("TextRoll.onNodeOne", LogType::Exception));
    } else {
        EXPECT_EQ(seen, label);
    }
    ASSERT_FALSE(wrapped.empty());
    EXPECT_EQ(wrapped[0], items[0]);
    // The second item is told once (to the replacement when the callback
    // replaced itself), unless it went or left the list first.
    const bool secondGone =
        h == Hostile::DestroyHost || h == Hostile::DestroyNext || h == Hostile::ReenterClear;
    const bool toReplacement = h == Hostile::ReplaceSelf;
    EXPECT_EQ(std::count(wrapped.begin(), wrapped.end(), items[1]), secondGone || toReplacement ? 0 : 1);
    EXPECT_EQ(wrapped.size(), secondGone || toReplacement ? 1u : 2u);
    EXPECT_EQ(replaced, toReplacement ? 1 : 0);
    if (!secondGone) {
        // Behind the band's right edge, not left past its left edge.
        EXPECT_GT(item1->anchoredPosition().x, 0.0f);
    }
    if (h == Hostile::DestroyHost) return;

    // Still usable: the last item, moved to the edge, wraps once next frame.
    wrapped.clear();
    item2->set_anchoredPosition({-149.0f, 5});
    Step(1);
    const bool listed = h != Hostile::ReenterClear;
    if (h == Hostile::ReplaceSelf) {
        EXPECT_EQ(replaced, 2);
    } else {
        EXPECT_EQ(wrapped, listed ? std::vector<RectTransform*>{items[2]} : std::vector<RectTransform*>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, TextRollHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::DestroySelf,
                                           Hostile::DestroyNext, Hostile::ReenterAdd, Hostile::ReenterRemove,
                                           Hostile::ReenterClear, Hostile::ReplaceSelf, Hostile::ThrowStd,
                                           Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);

}  // namespace
