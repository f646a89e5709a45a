/*
 * Checks how transforms and rect transforms place objects: the angles they report, how a child's
 * world placement follows from its ancestors, and what reparenting, sibling moves and anchors do
 * to it. The tests build small hierarchies through SceneObject and compare positions, directions
 * or rects with values worked out by hand, or with the full inverse of a world matrix. Several
 * read a value, change something higher up and read again, so the reads between the changes are
 * part of the test: they would expose a result kept from before the change. The scene and the log
 * come from the shared fixture.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Core/RectTransform.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {
using TransformTest = engine::test::EngineTest;

// Compares per component with an absolute tolerance, so far from the origin, where floats are
// coarser, callers pass a larger eps.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
    auto* t = SceneObject::Create("A")->transform();
    t->set_eulerAngles(Vector3(0, -5, 0));
    EXPECT_NEAR(t->eulerAngles().y, 355.0f, 1e-3);
    // Angles are wrapped per axis: -30 reads as 330, 400 as 40 and -90 as 270. The x of -30 stays
    // within a quarter turn of level, so the same three angles come back and not an equivalent
    // set.
    t->set_localEulerAngles(Vector3(-30, 400, -90));
    ExpectNear(t->localEulerAngles(), Vector3(330, 40, 270), 1e-2f);
}

TEST_F(TransformTest, LeftHandedDirections) {
    auto* t = SceneObject::Create("A")->transform();
    // A positive turn about y takes forward (+z) to right (+x), and so right to -z.
    t->set_eulerAngles(Vector3(0, 90, 0));
    ExpectNear(t->forward(), Vector3::right);
    ExpectNear(t->right(), Vector3(0, 0, -1));
    t->set_rotation(Quaternion::identity);
    // The rotation is reset first, so this turn about x starts from level: a positive pitch points
    // forward down.
    t->Rotate(Vector3(90, 0, 0));
    ExpectNear(t->forward(), Vector3::down);
}

TEST_F(TransformTest, ChildWorldPlacementComposesParent) {
    auto* p = SceneObject::Create("P")->transform();
    auto* c = SceneObject::Create("C", p)->transform();
    p->set_position(Vector3(10, 0, 0));
    p->set_eulerAngles(Vector3(0, 90, 0));
    p->set_localScale(Vector3(2, 2, 2));
    c->set_localPosition(Vector3(0, 0, 1));
    // Scale comes first, then rotation, then the parent's position: (0,0,1) grows to (0,0,2),
    // turns to (2,0,0) and lands at (12,0,0).
    ExpectNear(c->position(), Vector3(12, 0, 0));
    ExpectNear(c->forward(), Vector3::right);
    ExpectNear(p->InverseTransformPoint(c->position()), Vector3(0, 0, 1));
    ExpectNear(c->lossyScale(), Vector3(2, 2, 2));
    // Moving the parent moves the child.
    p->Translate(Vector3(0, 5, 0), Space::World);
    ExpectNear(c->position(), Vector3(12, 5, 0));
    c->set_position(Vector3(0, 0, 0));
    // The same steps backwards: the origin less the parent's (10,5,0) is (-10,-5,0), turned back
    // it is (0,-5,-10), and halved it is (0,-2.5,-5).
    ExpectNear(c->localPosition(), Vector3(0, -2.5f, -5));
}

// World-to-local conversions under parents that rotate and scale (also
// non-uniformly and negatively, and nested, which shears the chain) agree
// with the full inverse of the parent's world matrix.
TEST_F(TransformTest, WorldSettersUnderScaledAndRotatedParentsMatchTheFullInverse) {
    struct Placement {
        Vector3 position, euler, scale;
    };
    // A chain runs from the outermost ancestor to the direct parent of the child under test.
    // Negative scales mirror, and rotations below non-uniform scales shear, so a shortcut that
    // merely divides by a combined scale would give wrong answers here.
    const std::vector<std::vector<Placement>> chains = {
        {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}},
        {{{10, -3, 7}, {0, 90, 0}, {2, 2, 2}}},
        {{{1, 2, 3}, {30, 45, 60}, {1, 3, 0.5f}}},
        {{{-4, 0, 2}, {10, -70, 25}, {-1, 2, 1}}},
        {{{0, 5, 0}, {0, 0, 180}, {-2, -0.5f, -3}}},
        {{{1, 1, 1}, {20, 0, 0}, {1, 4, 1}}, {{2, 0, -1}, {0, 35, 50}, {0.5f, 1, 2}}},
        {{{3, -2, 8}, {-45, 15, 5}, {-1, 1, 2}},
         {{0.5f, 0, 0}, {80, 10, -30}, {3, -1, 0.25f}},
         {{-1, 2, 0}, {0, -120, 0}, {1, 1, -1}}},
    };
    const Vector3 targets[] = {{0, 0, 0}, {1, 2, 3}, {-7.5f, 0.25f, 12}, {100, -40, 3}};
    const Quaternion turns[] = {Quaternion::identity, Quaternion::Euler(Vector3(10, 20, 30)),
                                Quaternion::Euler(Vector3(-80, 170, 5))};
    for (size_t k = 0; k < chains.size(); ++k) {
        SCOPED_TRACE("chain " + std::to_string(k));
        // The first link gets a null parent and so becomes a root; each later one hangs under the
        // link before it.
        Transform* parent = nullptr;
        for (const Placement& pl : chains[k]) {
            Transform* t = SceneObject::Create("P", parent)->transform();
            t->set_localPosition(pl.position);
            t->set_localEulerAngles(pl.euler);
            t->set_localScale(pl.scale);
            parent = t;
        }
        Transform* child = SceneObject::Create("C", parent)->transform();
        // Taken once, since only the child moves in the loops below.
        const Matrix4x4 full = parent->localToWorldMatrix().inverse();
        for (const Vector3& p : targets) {
            Vector3 expected = full.MultiplyPoint3x4(p);
            ExpectNear(parent->InverseTransformPoint(p), expected, 1e-4f);
            ExpectNear(parent->InverseTransformVector(p), full.MultiplyVector(p), 1e-4f);
            // The world setter must store the local position that the full inverse gives, and
            // reading the world position back must return the target. The second check is looser
            // because it goes through both conversions.
            child->set_position(p);
            ExpectNear(child->localPosition(), expected, 1e-4f);
            ExpectNear(child->position(), p, 1e-3f);
            for (const Quaternion& q : turns) {
                child->set_rotation(q);
                // World rotations compose without scale, so the expected local rotation needs only
                // the parent's rotation, even in mirrored or sheared chains.
                Quaternion local = (Quaternion::Inverse(parent->rotation()) * q).normalized();
                // A quaternion and its negation are the same rotation, so the dot product may be 1
                // or -1.
                EXPECT_NEAR(std::abs(Quaternion::Dot(child->localRotation(), local)), 1.0f, 1e-5f);
                // The child's own scale was left at one, so its world matrix has to be the
                // parent's times a unit-scale placement.
                Matrix4x4 world =
                    parent->localToWorldMatrix() *
                    Matrix4x4::TRS(child->localPosition(), child->localRotation(), Vector3::one);
                for (int i = 0; i < 16; ++i) EXPECT_NEAR(child->localToWorldMatrix().m[i], world.m[i], 1e-4f);
                // Turning the child must not disturb the position set before the loop.
                ExpectNear(child->position(), p, 1e-3f);
            }
        }
    }
    // A parent squashed flat has no inverse: the same zero result as the full inverse.
    Transform* flat = SceneObject::Create("Flat")->transform();
    // A zero scale on y makes the matrix singular. The tolerance of 0 below asks for the same
    // numbers, not close ones.
    flat->set_localScale(Vector3(1, 0, 1));
    ExpectNear(flat->InverseTransformPoint(Vector3(1, 2, 3)),
               flat->localToWorldMatrix().inverse().MultiplyPoint3x4(Vector3(1, 2, 3)), 0.0f);
}

// The inverse a transform keeps follows every change of its world matrix: its
// own moves, an ancestor's, a new parent and a scale; each answer is exactly
// the full inverse's.
TEST_F(TransformTest, InverseTransformsFollowEveryChangeOfTheWorldMatrix) {
    Transform* grand = SceneObject::Create("G")->transform();
    Transform* other = SceneObject::Create("O")->transform();
    other->set_position({-3, 1, 2});
    other->set_eulerAngles({0, 0, 40});
    Transform* t = SceneObject::Create("T", grand)->transform();
    t->set_localPosition({1, 2, 3});
    t->set_localEulerAngles({10, 20, 30});
    const Vector3 p(0.5f, -7, 11);
    // Works out the inverse afresh from the current world matrix and compares bytes, so a stale
    // answer fails, and so does one that is merely close. Call it after every change: the call
    // also makes t answer once before the next change, which gives that change something to
    // outdate.
    auto same = [&](const char* what) {
        SCOPED_TRACE(what);
        const Matrix4x4 full = t->localToWorldMatrix().inverse();
        const Vector3 point = t->InverseTransformPoint(p), vector = t->InverseTransformVector(p);
        const Vector3 fullPoint = full.MultiplyPoint3x4(p), fullVector = full.MultiplyVector(p);
        EXPECT_EQ(std::memcmp(&point, &fullPoint, sizeof point), 0);
        EXPECT_EQ(std::memcmp(&vector, &fullVector, sizeof vector), 0);
    };
    same("first");
    same("again, unchanged");
    t->set_localPosition({4, -1, 0});
    same("moved");
    // From here to the scale change t's own local values stay as they are; only its ancestor
    // changes.
    grand->Rotate(Vector3(0, 75, 0));
    same("ancestor turned");
    grand->set_position({9, 9, 9});
    same("ancestor moved");
    t->set_localScale({2, 0.5f, -1});
    same("scaled");
    t->SetParent(other, true);
    same("new parent");
    other->set_localScale({1, 0, 1});  // flat: no inverse; the full one's answer
    same("flat parent");
    // Coming back from a flat parent must bring back a real inverse, not leave the singular answer
    // in place.
    other->set_localScale({1, 3, 1});
    same("parent grown again");
}

TEST_F(TransformTest, ReparentKeepsWorldOrLocal) {
    auto* p = SceneObject::Create("P")->transform();
    p->set_position(Vector3(5, 0, 0));
    auto* a = SceneObject::Create("A")->transform();
    a->set_position(Vector3(1, 2, 3));
    // With true the world position is kept and the local one is reworked: 1 - 5 = -4 on x.
    a->SetParent(p, true);
    ExpectNear(a->position(), Vector3(1, 2, 3));
    ExpectNear(a->localPosition(), Vector3(-4, 2, 3));
    auto* b = SceneObject::Create("B")->transform();
    b->set_position(Vector3(1, 2, 3));
    // With false the local values are kept, so the object jumps in the world: 1 + 5 = 6 on x.
    b->SetParent(p, false);
    ExpectNear(b->localPosition(), Vector3(1, 2, 3));
    ExpectNear(b->position(), Vector3(6, 2, 3));
    // Both a and b have left the root list, which leaves p.
    EXPECT_EQ(scene->rootCount(), 1u);
    // No cycles.
    p->SetParent(a);
    // a is already under p, so the call is refused: it logs an error and p stays a root.
    EXPECT_TRUE(log->Contains("descendant", LogType::Error));
    EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(TransformTest, SiblingIndex) {
    auto* p = SceneObject::Create("P")->transform();
    auto* a = SceneObject::Create("A", p)->transform();
    auto* b = SceneObject::Create("B", p)->transform();
    auto* c = SceneObject::Create("C", p)->transform();
    c->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), c);
    // The order is now c, a, b.
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(2), a);
    // The order is now c, b, a, so b moved up although it was not touched itself.
    EXPECT_EQ(b->GetSiblingIndex(), 1);
}

TEST_F(TransformTest, LookAtAndRotateAround) {
    auto* t = SceneObject::Create("A")->transform();
    // LookAt takes a point to face, not a direction; from the origin the two coincide.
    t->LookAt(Vector3(0, 0, -10));
    ExpectNear(t->forward(), Vector3(0, 0, -1));
    t->set_position(Vector3(1, 0, 0));
    t->set_rotation(Quaternion::identity);
    // The position swings about the pivot as a direction would: right turned 90 degrees about up
    // is -z.
    t->RotateAround(Vector3::zero, Vector3::up, 90);
    ExpectNear(t->position(), Vector3(0, 0, -1));
}

// Rects are kept between changes: every change of a size, an anchor or a parent,
// however far up, must reach the kept rects below it.
TEST_F(TransformTest, KeptRectsFollowChangesAboveThem) {
    // Makes a rect that fills its parent, so any change of the parent's size shows in its own. The
    // cast relies on CreateUI giving its object a RectTransform.
    auto stretched = [](const std::string& name, Transform* parent) {
        auto* rt = static_cast<RectTransform*>(SceneObject::CreateUI(name, parent)->transform());
        rt->StretchToFill();
        return rt;
    };
    auto* root = static_cast<RectTransform*>(SceneObject::CreateUI("Root")->transform());
    root->set_sizeDelta(Vector2(400, 300));
    auto* mid = stretched("Mid", root);
    auto* leaf = stretched("Leaf", mid);
    leaf->set_sizeDelta(Vector2(-40, -20));
    // On a stretched rect the size delta is added to the anchored span: 400 - 40 = 360. This read
    // comes before the root changes, so a rect kept from now would show in the next check.
    EXPECT_FLOAT_EQ(leaf->rect().width, 360);
    root->set_sizeDelta(Vector2(800, 600));
    EXPECT_FLOAT_EQ(leaf->rect().width, 760);
    mid->set_anchorMax(Vector2(0.5f, 1));
    // mid now spans half of the root's 800, so leaf has 400 - 40 = 360. The height is still 600 -
    // 20 = 580.
    EXPECT_FLOAT_EQ(leaf->rect().width, 360);
    EXPECT_FLOAT_EQ(leaf->rect().height, 580);

    // Moving a rect moves what is under it, not its placement inside it.
    Vector3 before[4], after[4];
    leaf->GetWorldCorners(before);
    Vector3 local = leaf->localPosition();
    mid->set_anchoredPosition(Vector2(25, -10));
    leaf->GetWorldCorners(after);
    ExpectNear(leaf->localPosition(), local);
    // With no rotation or scale in the chain the corner moves by exactly the anchored offset.
    ExpectNear(after[0] - before[0], Vector3(25, -10, 0));

    // Another parent, another size.
    auto* other = static_cast<RectTransform*>(SceneObject::CreateUI("Other")->transform());
    other->set_sizeDelta(Vector2(100, 50));
    mid->SetParent(other, false);
    // mid keeps its half-width anchors under the new parent: 100 / 2 = 50, and leaf gets 50 - 40 =
    // 10 by 50 - 20 = 30.
    EXPECT_FLOAT_EQ(mid->rect().width, 50);
    EXPECT_FLOAT_EQ(leaf->rect().width, 10);
    EXPECT_FLOAT_EQ(leaf->rect().height, 30);
}

TEST_F(TransformTest, RectTransformPlacesByAnchorsAndPivot) {
    auto* root = SceneObject::CreateUI("Root")->transform();
    auto* rootRect = static_cast<RectTransform*>(root);
    rootRect->set_sizeDelta(Vector2(720, 1280));
    auto* child = static_cast<RectTransform*>(SceneObject::CreateUI("C", root)->transform());
    // Stretched horizontally with 10 px margins, 100 px tall, at the top.
    child->set_anchorMin(Vector2(0, 1));
    child->set_anchorMax(Vector2(1, 1));
    child->set_pivot(Vector2(0.5f, 1));
    child->set_sizeDelta(Vector2(-20, 100));
    child->set_anchoredPosition(Vector2(0, -5));
    Rect r = child->rect();
    EXPECT_FLOAT_EQ(r.width, 700);
    EXPECT_FLOAT_EQ(r.height, 100);
    // The root's pivot is at its centre, so its top edge is at 1280 / 2 = 640, and the anchored
    // offset of -5 gives 635.
    ExpectNear(child->localPosition(), Vector3(0, 635, 0));
    Vector3 corners[4];
    child->GetWorldCorners(corners);
    // Corner 0 is the lower left and corner 2 the upper right. The pivot is on the top edge, so
    // the 100 px hang below 635.
    ExpectNear(corners[0], Vector3(-350, 535, 0));
    ExpectNear(corners[2], Vector3(350, 635, 0));
    // The parent grows: the child keeps its anchored position and margins.
    rootRect->set_sizeDelta(Vector2(1000, 1000));
    EXPECT_FLOAT_EQ(child->rect().width, 980);
    // The top edge is now at 1000 / 2 = 500, less 5.
    ExpectNear(child->localPosition(), Vector3(0, 495, 0));
    // Replaces the top anchors and the fixed height of 100, so the rect takes the parent's full
    // height.
    child->StretchToFill();
    EXPECT_FLOAT_EQ(child->rect().height, 1000);
}
