/*
 * Checks a component that makes random positions between corner transforms, and the tools a
 * designer uses to place those corners. The fixture helper sets type and corners while the object
 * is switched off, so the component can check them as it wakes; tests then ask for positions and
 * read the captured log for errors. Failing requests do not throw: they log and hand back an empty
 * list or zero vectors, depending on the area type.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Random.h"
#include "TessorCodeTool/Behaviours/ProducelArea.h"
#include "Tests/Support/EngineTest.h"

namespace Tessor::test {

using engine::SceneObject;
using engine::Vector3;

class ProducelAreaTest : public engine::test::EngineTest {
protected:
    // An area whose corner objects are made before the component wakes.
    ProducelArea* Area(ProducelArea::EAreaType type, const std::vector<Vector3>& corners) {
        SceneObject* go = SceneObject::Create("Area");
        go->SetActive(false);
        auto* a = go->AddComponent<ProducelArea>();
        a->areaType = type;
        for (const Vector3& c : corners) {
            auto* p = SceneObject::Create("Corner", go->transform())->transform();
            p->set_position(c);
            a->points.emplace_back(p);
        }
        // Switching on wakes the component, so a wrong corner count is already in the log when the
        // helper returns.
        go->SetActive(true);
        return a;
    }
};

TEST_F(ProducelAreaTest, PositionsLieInsideTheirArea) {
    // The fixed seed makes the draws repeat from run to run, so the spread checks below cannot
    // fail by chance.
    engine::Random::InitState(7);
    ProducelArea* square =
        Area(ProducelArea::EAreaType::Square, {{0, 0, 0}, {4, 0, 0}, {0, 0, 2}, {4, 0, 2}});
    auto ps = square->Create(500);
    ASSERT_EQ(ps.size(), 500u);
    float minX = 9, maxX = -9;
    for (const Vector3& p : ps) {
        EXPECT_TRUE(p.x >= 0 && p.x <= 4 && p.z >= 0 && p.z <= 2 && p.y == 0);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    }
    // Lying inside is not enough, as positions bunched in the middle would pass the loop. Some
    // must come within 0.5 of each side in x.
    EXPECT_LT(minX, 0.5f);
    EXPECT_GT(maxX, 3.5f);
    EXPECT_TRUE(square->Create(0).empty());

    // Three corners: a triangle below the line x + z = 2.
    ProducelArea* tri = Area(ProducelArea::EAreaType::Triangle, {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}});
    for (const Vector3& p : tri->Create(300)) EXPECT_LE(p.x + p.z, 2.0f + 1e-4f);
    EXPECT_TRUE(log->Contains("生成三角,必须四个点", engine::LogType::Error)) << "checked when it wakes";
}

TEST_F(ProducelAreaTest, MissingCornersOrANegativeCountGiveNothingAndAnError) {
    ProducelArea* square = Area(ProducelArea::EAreaType::Square, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    EXPECT_TRUE(log->Contains("生成四边形,必须四个点", engine::LogType::Error));
    // Waking has already logged this text. Clearing it makes the next check prove that Create logs
    // it again.
    log->Clear();
    EXPECT_TRUE(square->Create(3).empty());
    EXPECT_TRUE(log->Contains("生成四边形,必须四个点", engine::LogType::Error));
    EXPECT_EQ(square->CreateOne(), Vector3::zero);
    EXPECT_TRUE(square->Create(-1).empty());
    EXPECT_TRUE(log->Contains("negative count", engine::LogType::Error));

    ProducelArea* poly = Area(ProducelArea::EAreaType::Polygon, {});
    EXPECT_TRUE(log->Contains("多边形,必须四个点以上", engine::LogType::Error));
    // A polygon still returns as many positions as asked for, all zero, where the square returned
    // none.
    EXPECT_EQ(poly->Create(2), (std::vector<Vector3>{Vector3::zero, Vector3::zero}));
    EXPECT_TRUE(log->Contains("暂不支持四边形生成", engine::LogType::Error));
}

TEST_F(ProducelAreaTest, DesignerToolsMakeNamedPointsAndPreviewMarkers) {
    ProducelArea* a = Area(ProducelArea::EAreaType::Triangle, {});
    // The parent is off the origin, so a point wrongly kept as a local position would show up at x
    // = 12 instead of 2.
    a->transform()->set_position({10, 0, 0});
    a->CreatePoint({1, 0, 0});
    a->CreatePoint({2, 0, 0});
    a->CreatePoint({1, 0, 3});
    ASSERT_EQ(a->points.size(), 3u);
    EXPECT_EQ(a->points[0]->gameObject()->name(), "Point_0");
    EXPECT_EQ(a->points[1]->gameObject()->name(), "Point_1");
    EXPECT_EQ(a->points[1]->parent(), a->transform());
    EXPECT_EQ(a->points[1]->position(), Vector3(2, 0, 0)) << "world position kept";

    a->count = 4;
    a->TestCreate();
    ASSERT_EQ(a->pointGOs.size(), 4u);
    // Taken before Clear empties the list. It reads null only once the marker object itself is
    // destroyed.
    engine::Ref<SceneObject> first = a->pointGOs[0];
    a->Clear();
    EXPECT_TRUE(first.IsNull());
    EXPECT_TRUE(a->pointGOs.empty());
}

}  // namespace Tessor::test
