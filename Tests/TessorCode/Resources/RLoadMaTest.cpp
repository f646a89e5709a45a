/*
 * Checks how RLoadMa turns a short path into a loadable one and which of two sources it then asks.
 * The static flag isAddress chooses between the resources folder and the addressable catalog, and
 * the catalog route also puts the static prefix in front of the path.
 */
#include <gtest/gtest.h>

#include "Engine/Assets/TextAsset.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Sprite.h"
#include "TessorCode/Resources/RLoadMa.h"
#include "Tests/TessorCode/Resources/ResourceFixture.h"

namespace Tessor::test {

TEST_F(ResourceTest, RLoadMaSuffixByKind) {
    // An extension already in the path wins over the one for the type; a plain Object has no
    // extension of its own.
    EXPECT_EQ(RLoadMa::Suffix<engine::SceneObject>("ui/main.old"), "ui/main.old");
    EXPECT_EQ(RLoadMa::Suffix<engine::SceneObject>("ui/main"), "ui/main.prefab");
    EXPECT_EQ(RLoadMa::Suffix<engine::Sprite>("ui/icon"), "ui/icon.png");
    EXPECT_EQ(RLoadMa::Suffix<engine::TextAsset>("cfg/items"), "cfg/items.txt");
    EXPECT_EQ(RLoadMa::Suffix<engine::Object>("cfg/items"), "cfg/items");
}

TEST_F(ResourceTest, RLoadMaResourcesBranch) {
    WriteResource("Texts/Hello.txt", "hello");
    RLoadMa::isAddress = false;
    auto* t = RLoadMa::Load<engine::TextAsset>("Texts/Hello");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), "hello");
    EXPECT_EQ(RLoadMa::LoadInstance<engine::TextAsset>("Texts/Nope"), nullptr);
    EXPECT_TRUE(log->Contains("不存在: Texts/Nope", engine::LogType::Log));
}

TEST_F(ResourceTest, RLoadMaAddressableBranchUsesPrefixAndSuffix) {
    WriteResource("Texts/Hello.txt", "hello");
    WriteFile(root / "Assets" / "Addressables" / "catalog.json",
              R"({"entries": {"Game/Hello.txt": {"resource": "Texts/Hello"}}})");
    // The catalog file is written after start-up, so it has to be read again before the load.
    // "Hello" then becomes "Game/Hello.txt", which the catalog maps to "Texts/Hello".
    engine::Addressables::ReloadCatalog();
    RLoadMa::isAddress = true;
    RLoadMa::prefix = "Game/";
    auto* t = RLoadMa::Load<engine::TextAsset>("Hello");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), "hello");
    EXPECT_EQ(engine::Addressables::HoldCount(t), 0);  // the handle is released at once
    // Both settings are static and the fixture does not reset them, so they would carry over into
    // later tests.
    RLoadMa::isAddress = false;
    RLoadMa::prefix.clear();
}

}  // namespace Tessor::test
