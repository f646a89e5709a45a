/*
 * Checks the geometric shapes: Bounds, Rect, Plane and Ray. Much of it concerns borders, and the
 * shapes differ there: Bounds include their faces and count touching as intersecting, while Rect
 * leaves out its upper edges. Ray queries answer through both a return value and an output
 * distance, and the tests state what the distance holds when the ray misses.
 */
#include <gtest/gtest.h>

#include "Engine/Math/Bounds.h"
#include "Engine/Math/Plane.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Rect.h"

using engine::Bounds;
using engine::Plane;
using engine::Ray;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

TEST(Bounds, EncapsulateGrowsToIncludePointsAndBoxes) {
    Bounds b(Vector3::zero, Vector3(2, 2, 2));
    // The box from -1 to 1 stretches to x = 3, so its centre moves to x = 1 as well.
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.max(), Vector3(3, 1, 1));
    EXPECT_EQ(b.center, Vector3(1, 0, 0));
    b.Encapsulate(Vector3(0, 0, 0));  // inside: unchanged
    EXPECT_EQ(b.size(), Vector3(4, 2, 2));
    b.Encapsulate(Bounds(Vector3(0, -5, 0), Vector3(1, 1, 1)));
    EXPECT_EQ(b.min(), Vector3(-1, -5.5f, -1));
    // Expand adds to the full size, not to each side: 6.5 in y becomes 8.5.
    b.Expand(2);
    EXPECT_EQ(b.size(), Vector3(6, 8.5f, 4));
}

TEST(Bounds, ContainsClosestPointAndIntersects) {
    Bounds b(Vector3(1, 1, 1), Vector3(2, 2, 2));
    EXPECT_TRUE(b.Contains(Vector3(2, 2, 2)));
    EXPECT_FALSE(b.Contains(Vector3(2.01f, 1, 1)));
    // Each axis is clamped to the box from 0 to 2 by itself, leaving offsets of 3 in x and z.
    EXPECT_EQ(b.ClosestPoint(Vector3(5, 1, -3)), Vector3(2, 1, 0));
    EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(5, 1, -3)), 9 + 9);
    EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(1, 1, 1)), 0);
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(3, 1, 1), Vector3(2, 2, 2))));  // touching
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(3.1f, 1, 1), Vector3(2, 2, 2))));
}

TEST(Bounds, IntersectRay) {
    Bounds box(Vector3(0, 0, 10), Vector3(2, 2, 2));
    struct Case {
        Vector3 origin, dir;
        bool hit;
        float distance;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, true, 9},    {{0, 0, 0}, {0, 0, -1}, false, 0},
        {{0, 0, 10}, {1, 0, 0}, true, 0},   {{0, 5, 0}, {0, 0, 1}, false, 0},
        {{0.5f, 0, 0}, {0, 0, 1}, true, 9}, {{-5, 0, 10}, {1, 0, 0}, true, 4},
        {{3, 3, 3}, {-3, -3, 7}, true, 0},  {{0, 0, 20}, {0, 0, 1}, false, 0},
    };
    for (const auto& c : cases) {
        // The marker value shows whether a miss leaves the caller's distance untouched.
        float d = -1.0f;
        bool hit = box.IntersectRay(Ray(c.origin, c.dir), &d);
        EXPECT_EQ(hit, c.hit) << c.origin.x << "," << c.origin.y << "," << c.origin.z;
        // A distance of 0 in the table means it isn't checked: for a start inside the box, and for
        // the slanted ray through the box's centre.
        if (hit && c.distance > 0) {
            EXPECT_NEAR(d, c.distance, 1e-4f);
        }
        if (!hit) {
            EXPECT_EQ(d, -1.0f);
        }
    }
    // The distance pointer may be left out when only the hit matters.
    EXPECT_TRUE(box.IntersectRay(Ray(Vector3::zero, Vector3::forward)));
}

TEST(Rect, ContainsAndOverlaps) {
    // The lower edges belong to the rectangle and the upper ones don't, so x = 10 and y = 5 are
    // outside.
    Rect r(0, 0, 10, 5);
    struct Case {
        Vector2 p;
        bool inside;
    } points[] = {{{0, 0}, true},         {{5, 2}, true},      {{10, 2}, false},
                  {{9.99f, 4.99f}, true}, {{-0.1f, 1}, false}, {{3, 5}, false}};
    for (const auto& c : points) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));  // shared edge only
    EXPECT_FALSE(r.Overlaps(Rect(0, -6, 10, 5)));
    // Covers the same area as r but with negative sizes. It contains nothing unless the caller
    // passes true to allow that.
    Rect inverted(10, 5, -10, -5);
    EXPECT_FALSE(inverted.Contains(Vector2(5, 2)));
    EXPECT_TRUE(inverted.Contains(Vector2(5, 2), true));
    EXPECT_TRUE(inverted.Overlaps(r, true));
}

TEST(Rect, EdgesAndNormalizedPoints) {
    Rect r = Rect::MinMaxRect(2, 3, 6, 11);
    EXPECT_EQ(r, Rect(2, 3, 4, 8));
    EXPECT_EQ(r.center(), Vector2(4, 7));
    // Moving one edge keeps the opposite one in place: xMax stays 6, so the width grows from 4 to
    // 6.
    r.setXMin(0);
    EXPECT_EQ(r, Rect(0, 3, 6, 8));
    r.setYMax(5);
    EXPECT_EQ(r.height, 2.0f);
    EXPECT_EQ(Rect(Vector2(1, 2), Vector2(3, 4)), Rect(1, 2, 3, 4));
    Rect n(10, 20, 100, 50);
    EXPECT_EQ(Rect::NormalizedToPoint(n, Vector2(0.5f, 1)), Vector2(60, 70));
    // x is (35 - 10) / 100 = 0.25; y lies below the rectangle and is clamped to 0.
    EXPECT_EQ(Rect::PointToNormalized(n, Vector2(35, 0)), Vector2(0.25f, 0));
}

TEST(Plane, DistancesSidesAndRaycast) {
    Plane ground(Vector3::up, Vector3(0, 2, 0));
    // The stored distance is minus the dot product of normal and point, so a point's height is 5 +
    // (-2) = 3.
    EXPECT_FLOAT_EQ(ground.distance, -2);
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vector3(5, 5, 5)), 3);
    EXPECT_TRUE(ground.GetSide(Vector3(0, 3, 0)));
    EXPECT_FALSE(ground.SameSide(Vector3(0, 3, 0), Vector3(0, 1, 0)));
    EXPECT_EQ(ground.ClosestPointOnPlane(Vector3(1, 7, 1)), Vector3(1, 2, 1));
    EXPECT_EQ(ground.flipped().normal, Vector3::down);
    float enter;
    EXPECT_TRUE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3::down), enter));
    EXPECT_FLOAT_EQ(enter, 8);
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3::up), enter));
    // The plane lies behind the ray: the call returns false yet reports a negative distance,
    // unlike the parallel ray below, which reports 0.
    EXPECT_LT(enter, 0);
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3::right), enter));
    EXPECT_EQ(enter, 0);
    // The normal follows the order of the points: clockwise as seen from above gives up.
    Plane tri(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0));
    EXPECT_EQ(tri.normal, Vector3::up);
}

TEST(Ray, DirectionIsNormalised) {
    Ray r(Vector3(1, 0, 0), Vector3(0, 0, 5));
    EXPECT_EQ(r.direction, Vector3::forward);
    // Because the direction has length 1, the parameter is a true distance: 2 gives z = 2, not 10.
    EXPECT_EQ(r.GetPoint(2), Vector3(1, 0, 2));
    engine::Ray2D r2(Vector2(0, 1), Vector2(3, 0));
    EXPECT_EQ(r2.GetPoint(4), Vector2(4, 1));
}
