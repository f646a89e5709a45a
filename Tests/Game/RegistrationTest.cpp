// Every game component is created and configured by name from a scene file.
#include <gtest/gtest.h>

#include <rttr/type>

#include "Engine/Core/TypeNameTable.h"
#include "Engine/Reflect/Attributes.h"
#include "Engine/Serialize/SceneFile.h"
#include "Game/AntiRolllBar.h"
#include "Game/CameraAdaptive.h"
#include "Game/Conveyor.h"
#include "Game/GameInit.h"
#include "Game/ItemBox.h"
#include "Game/ItemData.h"
#include "Game/SeparateAttach.h"
#include "Game/SpeedItem.h"
#include "Game/TankAI.h"
#include "Game/TankWheel.h"
#include "Game/Tornado.h"
#include "TessorCode/Core/Markers.h"
#include "TessorCodeTool/Behaviours/CameraFollow.h"
#include "Tests/Game/GameTest.h"

using namespace engine;

namespace game::test {
namespace {

using RegistrationTest = GameTest;

// Checks the link between the names written in scene files and the C++ types behind them. The
// first two tests ask the reflection tables directly: a name must give a valid type, with its
// marker attribute or its default constructor. The other two load inline JSON through
// SceneFile::LoadScene, then find the created components by type and compare their fields with the
// text. A type or field renamed in its registration therefore fails here, as it would break scene
// files that use the old name.
TEST_F(RegistrationTest, TheThreeScreensCarryTheAutoQuoteMarker) {
    for (const char* name : {"UIStart", "UIGame", "UIResult"}) {
        // Adds the name to the failure message, since the checks in this loop don't print it
        // themselves.
        SCOPED_TRACE(name);
        rttr::type t = engine::reflect::TypeByName(name);
        ASSERT_TRUE(t.is_valid());
        bool marked = false;
        // Attributes are types themselves, so the marker is found by comparing each one with
        // AAutoQuote; one match among several is enough.
        for (const rttr::type& a : reflect::ClassAttributes(t))
            marked = marked || reflect::AttributeIs(a, rttr::type::get<Tessor::AAutoQuote>());
        EXPECT_TRUE(marked);
    }
    // The counter-check: a class registered without attributes gives an empty list, so the marker
    // is not simply reported for every type.
    EXPECT_TRUE(reflect::ClassAttributes(engine::reflect::TypeByName("GameInit")).empty());
}

TEST_F(RegistrationTest, EveryComponentAndRecordIsKnownByItsName) {
    // The names are the registered ones, which can differ from the C++ spelling:
    // Tessor::CameraFollow is listed with a dot, and UIStart::Ranking without its outer class. A
    // new component or record has to be added here by hand to be covered.
    for (const char* name : {"BaseTank",       "Tank",
                             "TankWheel",      "AntiRolllBar",
                             "FlipCar",        "CameraAdaptive",
                             "TankAI",         "GameInit",
                             "UIStart",        "Ranking",
                             "UIGame",         "UIResult",
                             "Terminus",       "Conveyor",
                             "ElasticPlane",   "ElasticSphere",
                             "Tornado",        "Mine",
                             "WaterItem",      "PlatformAttach",
                             "SeparateAttach", "SpeedItem",
                             "ItemBox",        "ItemData",
                             "ItemRow",        "Tessor.CameraFollow"}) {
        rttr::type t = engine::reflect::TypeByName(name);
        ASSERT_TRUE(t.is_valid()) << name;
        // Called without arguments, get_constructor looks for the default constructor. A type can
        // be known by name and still lack one, so both are checked.
        EXPECT_TRUE(t.get_constructor().is_valid()) << name;
    }
}

TEST_F(RegistrationTest, SceneFileSetsTheDesignerFields) {
    // A "ref" holds the id of another object in the same text, and the field's type decides what
    // it becomes: the object itself, its transform or a component on it. The player refers to ids
    // 2 to 6, which are listed after it, so references can be resolved only once those objects
    // exist. The numbers differ between components that share a field name, such as speed 45, 4
    // and 20, so a mix-up would show.
    const char* json = R"({
      "kind": "scene",
      "objects": [
        { "id": 1, "name": "Player",
          "components": [
            { "type": "Rigidbody" },
            { "type": "TankWheel", "tankUp": { "ref": 2 }, "speed": 45, "force": 7, "isConstraintHeight": true,
              "maxHeight": 0.8, "rigidBody": { "ref": 1 }, "heightForce": 3, "cannonFX": { "ref": 4 },
              "cannonNode": { "ref": 3 }, "selfColor": [0, 1, 0, 1], "wlAry": [ { "ref": 5 } ],
              "wlSubAry": [ { "ref": 6 } ], "isTest": true, "forceMode": "Impulse", "colAngle": 15,
              "isColAngle": true, "color": [0.1, 0.1, 0.1, 1], "fireFXPre": { "ref": 4 } },
            { "type": "AntiRolllBar", "antiRoll": 4000, "wheelLeftFront": { "ref": 5 }, "COM": { "ref": 3 } },
            { "type": "FlipCar" } ],
          "children": [
            { "id": 2, "name": "Turret", "children": [ { "id": 3, "name": "Muzzle" } ] },
            { "id": 5, "name": "Wheel", "components": [ { "type": "WheelCollider" } ] },
            { "id": 6, "name": "WheelMesh" } ] },
        { "id": 4, "name": "FX", "active": false },
        { "id": 7, "name": "Rival",
          "components": [ { "type": "Rigidbody" },
            { "type": "TankAI", "maxAngle": 40, "maxCD": 3, "delayStart": 2, "isTankUpRot": false,
              "cs": { "ref": 8 } } ] },
        { "id": 8, "name": "Path", "components": [ { "type": "SplinePath", "points": [[0, 0, 0], [0, 0, 10]] } ] },
        { "id": 9, "name": "Camera",
          "components": [ { "type": "CameraAdaptive", "CameraAdjust": 60, "Width": 1080, "Height": 1920 },
                          { "type": "Tessor.CameraFollow", "player": { "ref": 1 }, "speedRate": 2 } ] },
        { "id": 10, "name": "Pieces",
          "components": [ { "type": "Conveyor", "speed": 4 }, { "type": "Tornado", "speed": 20 },
                          { "type": "SpeedItem", "force": 12 }, { "type": "ItemBox", "id": 1, "isRandom": true },
                          { "type": "PlatformAttach" }, { "type": "SeparateAttach", "attach": { "ref": 10 } },
                          { "type": "Mine" }, { "type": "WaterItem" }, { "type": "ElasticPlane" },
                          { "type": "Terminus" } ] }
      ] })";
    ASSERT_NE(SceneFile::LoadScene(json, "Designer"), nullptr);
    EXPECT_FALSE(log->Contains("unknown component type"));
    // One warning from any object in the text fails the test, so keys that are not compared below
    // are covered to that extent too.
    EXPECT_EQ(log->Count(LogType::Warning), 0);

    auto* player = SceneObject::FindObjectOfType<TankWheel>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->speed, 45.0f);
    // tankUp and cannonNode arrive as transforms, hence the step through gameObject(); cannonFX is
    // the object itself and is asked for its name directly.
    EXPECT_EQ(player->tankUp->gameObject()->name(), "Turret");
    EXPECT_EQ(player->cannonNode->gameObject()->name(), "Muzzle");
    EXPECT_EQ(player->cannonFX->name(), "FX");
    // The file gives the enum by the name of its value, not by number.
    EXPECT_EQ(player->forceMode, ForceMode::Impulse);
    EXPECT_TRUE(player->isConstraintHeight);
    EXPECT_FLOAT_EQ(player->maxHeight, 0.8f);
    // The size is asserted first because the next check reads element 0.
    ASSERT_EQ(player->wlAry.size(), 1u);
    EXPECT_TRUE(player->wlAry[0]);
    ASSERT_EQ(player->wlSubAry.size(), 1u);
    EXPECT_EQ(player->wlSubAry[0]->gameObject()->name(), "WheelMesh");
    EXPECT_EQ(player->selfColor.g, 1.0f);
    // The file has no maxX key; the 15 matches its colAngle, given together with isColAngle true.
    EXPECT_FLOAT_EQ(player->maxX, 15.0f);

    auto* bar = SceneObject::FindObjectOfType<AntiRolllBar>();
    EXPECT_EQ(bar->antiRoll, 4000.0f);
    EXPECT_TRUE(bar->wheelLeftFront);
    EXPECT_TRUE(bar->COM);

    auto* rival = SceneObject::FindObjectOfType<TankAI>();
    EXPECT_EQ(rival->maxAngle, 40.0f);
    // curAngle is not in the file either. It must equal maxAngle's 40, so whatever fills it has to
    // run after the file's fields are set.
    EXPECT_EQ(rival->curAngle, 40.0f);
    EXPECT_EQ(rival->delayStart, 2);
    EXPECT_FALSE(rival->isTankUpRot);
    EXPECT_TRUE(rival->cs);
    // The rival's entry gives no rigidBody, yet the field is set after loading; the object does
    // carry a Rigidbody of its own.
    EXPECT_TRUE(rival->rigidBody);

    // Each of these types occurs once in the text, so the search by type can return only the
    // component meant.
    EXPECT_EQ(SceneObject::FindObjectOfType<CameraAdaptive>()->Width, 1080);
    EXPECT_EQ(SceneObject::FindObjectOfType<Tessor::CameraFollow>()->speedRate, 2.0f);
    EXPECT_EQ(SceneObject::FindObjectOfType<Conveyor>()->speed, 4.0f);
    EXPECT_EQ(SceneObject::FindObjectOfType<Tornado>()->speed, 20.0f);
    EXPECT_EQ(SceneObject::FindObjectOfType<SpeedItem>()->force, 12.0f);
    EXPECT_TRUE(SceneObject::FindObjectOfType<ItemBox>()->isRandom);
    // This reference points to id 10, the very object that carries the component, so an object can
    // refer to itself.
    EXPECT_TRUE(SceneObject::FindObjectOfType<SeparateAttach>()->attach);
}

TEST_F(RegistrationTest, GameInitFieldsComeFromTheSceneFile) {
    // The ids run 1, 3, 2: they are labels, not positions in the list. The canvas is there because
    // GameInit logs an error when it wakes without one.
    const char* json = R"({
      "kind": "scene",
      "objects": [
        { "id": 1, "name": "Confetti", "active": false },
        { "id": 3, "name": "Canvas", "rectTransform": {} },
        { "id": 2, "name": "GameInit", "components": [ { "type": "GameInit", "downTime": 5, "confetti": { "ref": 1 } } ] }
      ] })";
    ASSERT_NE(SceneFile::LoadScene(json, "Init"), nullptr);
    // No frame has been stepped, so loading alone must have made the instance available.
    ASSERT_NE(GameInit::I(), nullptr);
    // The countdown uses up downTime itself, so the file's value can be read back only before time
    // advances.
    EXPECT_EQ(GameInit::I()->downTime, 5);
    // The referenced object is inactive, and the reference must still reach it.
    EXPECT_EQ(GameInit::I()->confetti->name(), "Confetti");
}

}  // namespace
}  // namespace game::test
