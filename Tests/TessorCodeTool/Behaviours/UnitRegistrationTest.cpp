// The behaviour units are made and configured by name from a scene file.
#include <gtest/gtest.h>

#include <rttr/type>

#include "Engine/Core/TypeNameTable.h"
#include "Engine/Serialize/SceneFile.h"
#include "TessorCode/Physics/PhysicsParentDelivery.h"
#include "TessorCodeTool/Behaviours/ProducelArea.h"
#include "TessorCodeTool/Behaviours/Sight/FieldOfView.h"
#include "TessorCodeTool/Behaviours/Units/OUMovePoint.h"
#include "Tests/Support/EngineTest.h"

namespace Tessor::test {

class UnitRegistrationTest : public engine::test::EngineTest {};

TEST_F(UnitRegistrationTest, EveryUnitIsKnownByItsName) {
    // Scene files refer to components by these strings, so each must match its registration letter
    // for letter, prefix included: OUTimeDisable has none, and BrokenConstruction sits one level
    // deeper, under Tessor.World. After a class is renamed or moved the string has to stay, or
    // scenes that use it no longer find the type.
    for (const char* name : {"Tessor.OUAdsorption",
                             "Tessor.OUButtonDisable",
                             "Tessor.OUConstraint",
                             "Tessor.OUDown",
                             "Tessor.OUDrawPoint",
                             "Tessor.OUInArea",
                             "Tessor.OULerp",
                             "Tessor.OULook",
                             "Tessor.OULookCamera",
                             "Tessor.OUMeshRenderInActive",
                             "Tessor.OUMovePoint",
                             "Tessor.OUNotDestroy",
                             "Tessor.OURotate",
                             "Tessor.OUSelfDestroy",
                             "Tessor.OUSelfInActive",
                             "Tessor.OUTimeCall",
                             "OUTimeDisable",
                             "Tessor.OUTimeInActive",
                             "Tessor.OUUIFollow",
                             "Tessor.PhysicsParentDelivery",
                             "Tessor.RayParentDelivery",
                             "Tessor.PhysicsID",
                             "Tessor.BondConstraintParent",
                             "Tessor.ProducelArea",
                             "Tessor.PhysicsDraw",
                             "Tessor.PackTransform",
                             "Tessor.OUBullet",
                             "Tessor.BulletItem",
                             "Tessor.OUBulletGravity",
                             "Tessor.ReflectShoot",
                             "Tessor.TurretClampAngle",
                             "Tessor.OUClampAngle",
                             "Tessor.SoftBody",
                             "Tessor.World.BrokenConstruction",
                             "Tessor.OUChipDestroy",
                             "Tessor.FieldOfView"}) {
        rttr::type t = engine::reflect::TypeByName(name);
        // An unknown name ends the test at once, since an invalid type has no constructor to ask
        // for. A missing constructor is only recorded and the loop goes on to the next name.
        ASSERT_TRUE(t.is_valid()) << name;
        // Called without a parameter list, get_constructor looks for the default constructor,
        // which can make a component before its fields are known.
        EXPECT_TRUE(t.get_constructor().is_valid()) << name;
    }
}

TEST_F(UnitRegistrationTest, SceneFileSetsTheDesignerFields) {
    // Walker refers to id 2 before that object appears in the text, so the loader has to cope with
    // references to objects further down. The values cover different kinds of field: a reference
    // list, numbers, a bool, an enum and a string.
    const char* json = R"({
      "kind": "scene",
      "objects": [
        { "id": 1, "name": "Walker",
          "components": [
            { "type": "Tessor.OUMovePoint", "pointList": [ { "ref": 2 } ], "speed": 7, "isLoop": true },
            { "type": "Tessor.ProducelArea", "areaType": "Triangle", "count": 3 },
            { "type": "Tessor.PhysicsParentDelivery", "args": "door" },
            { "type": "Tessor.FieldOfView", "viewAngle": 90, "meshResolution": 0.5 } ] },
        { "id": 2, "name": "Point" } ]
    })";
    ASSERT_NE(engine::SceneFile::LoadScene(json, "Units"), nullptr);
    engine::SceneObject* w = engine::SceneObject::Find("Walker");
    ASSERT_NE(w, nullptr);
    auto* move = w->GetComponent<OUMovePoint>();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->speed, 7);
    EXPECT_TRUE(move->isLoop);
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(move->pointList.size(), 1u);
    // The file names an object by id, while the list holds transforms, so the check goes back from
    // the transform to its owner.
    EXPECT_EQ(move->pointList[0]->gameObject()->name(), "Point");
    // The enum is stored as text, so its registered name has to stay Triangle for such files to
    // load.
    EXPECT_EQ(w->GetComponent<ProducelArea>()->areaType, ProducelArea::EAreaType::Triangle);
    EXPECT_EQ(w->GetComponent<PhysicsParentDelivery>()->args, "door");
    EXPECT_EQ(w->GetComponent<FieldOfView>()->viewAngle, 90);
}

}  // namespace Tessor::test
