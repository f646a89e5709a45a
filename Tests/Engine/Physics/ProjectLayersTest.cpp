/*
 * Checks that layer and sorting layer names resolve alike in code and in scene text, and that an
 * unknown name is logged as an error while its object still loads with the default.
 */
#include <gtest/gtest.h>

#include "Engine/Core/ProjectLayers.h"
#include "Engine/Physics/LayerMask.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/SortingLayer.h"
#include "Engine/Serialize/SceneFile.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

class ProjectLayersTest : public engine::test::EngineTest {};

// The tests run on the project's Assets folder (TANK_DATA).
TEST_F(ProjectLayersTest, ProjectNamesAreKnownByNameInCodeAndFiles) {
    EXPECT_EQ(LayerMask::NameToLayer("Effect"), 8);
    // Each name sets the bit of its layer number: 8 and 4 give 256 + 16 = 272.
    EXPECT_EQ(LayerMask::GetMask({"Effect", "Water"}), (1 << 8) | (1 << 4));
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("Effect"), 1);
    Scene* s = SceneFile::LoadScene(R"({"kind": "scene", "objects": [
        {"name": "Fx", "layer": "Effect",
         "components": [{"type": "MeshRenderer", "sortingLayerName": "Effect"}]},
        {"name": "Bad", "layer": "Nope", "components": [{"type": "MeshRenderer", "sortingLayerName": "Nope"}]}]})",
                                    "layers");
    ASSERT_NE(s, nullptr);
    auto* fx = SceneObject::Find("Fx");
    auto* bad = SceneObject::Find("Bad");
    ASSERT_TRUE(fx && bad);
    EXPECT_EQ(fx->layer(), 8);
    EXPECT_EQ(fx->GetComponent<MeshRenderer>()->sortingLayerName(), "Effect");
    EXPECT_EQ(bad->layer(), 0);
    EXPECT_EQ(bad->GetComponent<MeshRenderer>()->sortingLayerName(), "Default");
    // Objects count from 0, so index 1 is "Bad". The text stops inside the list of names, leaving
    // the rest of it free to vary.
    EXPECT_TRUE(
        log->Contains("/objects/1/layer: unknown layer 'Nope' (named layers: 0 Default", LogType::Error));
    EXPECT_TRUE(log->Contains("Unknown sorting layer 'Nope'", LogType::Error));
    // One error for each wrong name, so "Fx" caused none.
    EXPECT_EQ(log->Count(LogType::Error), 2);
}
