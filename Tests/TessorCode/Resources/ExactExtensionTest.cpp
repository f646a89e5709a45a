/*
 * Writes files that share a base name into the resources folder and checks that a given extension
 * picks exactly that file, while a path without one accepts the file that is there.
 */
#include <gtest/gtest.h>

#include "Engine/Assets/TextAsset.h"
#include "TessorCode/Resources/ResourcesMa.h"
#include "Tests/TessorCode/Resources/ResourceFixture.h"

namespace Tessor::test {

// A text asset asked for with its extension is that file, not a namesake.
TEST_F(ResourceTest, TextAssetWithExtensionIsThatFile) {
    WriteResource("Tables/Hero.bytes", "binary");
    WriteResource("Tables/Hero.csv", "id,name");
    for (const char* ext : {"csv", "bytes"}) {
        auto* t = ResourcesMa::Load<engine::TextAsset>(std::string("Tables/Hero.") + ext);
        ASSERT_NE(t, nullptr) << ext;
        EXPECT_EQ(t->text(), std::string(ext) == "csv" ? "id,name" : "binary");
    }
    // With only a .csv on disk, asking for .bytes must give null and not fall back to the .csv,
    // yet the bare path still finds it.
    WriteResource("Tables/Only.csv", "x");
    EXPECT_EQ(ResourcesMa::Load<engine::TextAsset>("Tables/Only.bytes"), nullptr);
    EXPECT_NE(ResourcesMa::Load<engine::TextAsset>("Tables/Only"), nullptr);
}

}  // namespace Tessor::test
