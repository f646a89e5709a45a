// Bullet shapes of the primitive colliders.
#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/BulletMath.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/SphereCollider.h"

namespace engine {

namespace {
// Drops the sign of a mirrored scale, since Bullet's half extents and radii are plain lengths.
Vector3 AbsScale(const Vector3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
// NaN and infinity fail isfinite; zero and anything up to 1e-6 fail the comparison.
bool Usable(float v) { return std::isfinite(v) && v > 1e-6f; }
void BadShape(const Collider* c, const char* what) {
    Log::Error(std::string(c->TypeName()) + " on " + (c->gameObject() ? c->gameObject()->name() : "?") +
               ": " + what + "; the collider has no shape");
}
}  // namespace

void BoxCollider::set_center(const Vector3& c) {
    center_ = c;
    MarkShapeDirty();
}
void BoxCollider::set_size(const Vector3& s) {
    size_ = s;
    MarkShapeDirty();
}
std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) const {
    // Size (2, 1, 1) at scale (-3, 1, 1) gives half extents (3, 0.5, 0.5).
    Vector3 h = Vector3::Scale(AbsScale(size_), AbsScale(scale)) * 0.5f;
    // A size of zero passes and is thickened below; a NaN or infinite size or scale yields no
    // shape.
    if (!std::isfinite(h.x) || !std::isfinite(h.y) || !std::isfinite(h.z) || h.x < 0 || h.y < 0 || h.z < 0) {
        BadShape(this, "invalid size");
        return nullptr;
    }
    // Thin boxes (planes) keep a little thickness for a stable contact.
    h = Vector3::Max(h, Vector3(1e-3f, 1e-3f, 1e-3f));
    auto shape = std::make_unique<btBoxShape>(ToBt(h));
    // The margin is a fifth of the thinnest half extent, at most 0.04: 0.5 gives 0.04, 0.1 gives
    // 0.02. Raising h first keeps it above zero.
    float margin = std::min({0.04f, h.x * 0.2f, h.y * 0.2f, h.z * 0.2f});
    shape->setMargin(margin);  // keeps the outer size
    return shape;
}

// CreateShape leaves the centre out; shapeCenter() reports it separately.
void SphereCollider::set_center(const Vector3& c) {
    center_ = c;
    MarkShapeDirty();
}
void SphereCollider::set_radius(float r) {
    radius_ = r;
    MarkShapeDirty();
}
std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) const {
    Vector3 s = AbsScale(scale);
    // A sphere cannot stretch per axis: radius 0.5 at scale (1, 2, -3) becomes 1.5.
    float r = std::fabs(radius_) * std::max({s.x, s.y, s.z});
    if (!Usable(r)) {
        BadShape(this, "radius must be positive");
        return nullptr;
    }
    return std::make_unique<btSphereShape>(r);
}

void CapsuleCollider::set_center(const Vector3& c) {
    center_ = c;
    MarkShapeDirty();
}
void CapsuleCollider::set_radius(float r) {
    radius_ = r;
    MarkShapeDirty();
}
void CapsuleCollider::set_height(float h) {
    height_ = h;
    MarkShapeDirty();
}
// A bad value keeps the old direction. CreateShape indexes the scale with direction_, so it must
// stay within 0 to 2.
void CapsuleCollider::set_direction(int d) {
    if (d < 0 || d > 2) {
        Log::Error("CapsuleCollider.direction must be 0, 1 or 2 (x, y or z)");
        return;
    }
    direction_ = d;
    MarkShapeDirty();
}
std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) const {
    Vector3 s = AbsScale(scale);
    float axisScale = s[direction_];
    // The two axes across the capsule; for direction 1 these are z and x.
    float radialScale = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    float r = std::fabs(radius_) * radialScale;
    float h = std::fabs(height_) * axisScale;
    if (!Usable(r) || !std::isfinite(h)) {
        BadShape(this, "radius must be positive");
        return nullptr;
    }
    // height_ counts the round caps, while Bullet wants only the distance between their centres:
    // height 2 with radius 0.5 gives 1. A height below the diameter gives 0, which is a sphere.
    float cyl = std::max(0.0f, h - 2 * r);
    switch (direction_) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, cyl);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, cyl);
        default:
            return std::make_unique<btCapsuleShape>(r, cyl);
    }
}

}  // namespace engine
