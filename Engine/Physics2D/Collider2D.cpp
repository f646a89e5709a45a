/*
 * Keeps 2D colliders registered with the physics world and builds their Box2D fixtures. The enable
 * and disable hooks add and remove the collider, with inWorld_ making repeated calls harmless.
 * Property setters do not touch Box2D: they mark the world dirty through Rebuild, and OverlapPoint
 * calls Sync before it reads fixtures. The CreateFixture overrides turn size, offset and scale
 * into a shape in the body's frame.
 */
#include "Engine/Physics2D/Collider2D.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics2D/Physics2DWorld.h"
#include "Engine/Physics2D/Rigidbody2D.h"

namespace engine {

Collider2D::Collider2D() = default;
// A collider destroyed while registered has to leave the world, which would otherwise keep a
// dangling pointer.
Collider2D::~Collider2D() {
    if (inWorld_ && Physics2DWorld::Exists()) Physics2DWorld::Get().RemoveCollider(this);
}
void Collider2D::DestroyNow() { Component::DestroyNow(); }

void Collider2D::set_enabled(bool e) {
    if (enabled_ == e) return;
    // Stored before the hooks run, because OnEngineEnable returns at once while enabled_ is false.
    // On an inactive object only the flag changes.
    enabled_ = e;
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    if (e)
        OnEngineEnable();
    else
        OnEngineDisable();
}
void Collider2D::set_isTrigger(bool t) {
    isTrigger_ = t;
    Rebuild();
}
void Collider2D::set_offset(const Vector2& o) {
    offset_ = o;
    Rebuild();
}
void Collider2D::set_friction(float f) {
    friction_ = f;
    Rebuild();
}
void Collider2D::set_bounciness(float b) {
    bounciness_ = b;
    Rebuild();
}
void Collider2D::Rebuild() {
    // A collider outside the world has no fixture to renew.
    if (inWorld_) Physics2DWorld::Get().MarkDirty();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody2D>(true) : nullptr;
}

Bounds Collider2D::bounds() const {
    Vector3 p = transform()->position();
    return Bounds(p, Vector3::zero);
}

bool Collider2D::OverlapPoint(const Vector2& point) const {
    if (!inWorld_) return false;
    Physics2DWorld::Get().Sync();
    b2World& w = Physics2DWorld::Get().world();
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (Physics2DWorld::ColliderOf(f) == this && f->TestPoint(b2Vec2(point.x, point.y))) return true;
    return false;
}

void Collider2D::OnEngineEnable() {
    if (!enabled_ || inWorld_) return;
    inWorld_ = true;
    // The number is given at the first enable and kept through later ones. Counting starts at 1,
    // so 0 means not yet numbered; Physics2D sorts overlap results by it.
    if (sequence_ == 0) {
        static uint64_t next = 1;
        sequence_ = next++;
    }
    Physics2DWorld::Get().AddCollider(this);
}
void Collider2D::OnEngineDisable() {
    if (!inWorld_) return;
    inWorld_ = false;
    Physics2DWorld::Get().RemoveCollider(this);
}
// A new parent can mean a different nearest Rigidbody2D, and so a different body for the fixture.
void Collider2D::OnParentChanged() { Rebuild(); }

void BoxCollider2D::set_size(const Vector2& s) {
    size_ = s;
    Rebuild();
}

b2Fixture* BoxCollider2D::CreateFixture(b2Body* body, b2FixtureDef& def, const Vector2& offsetInBody,
                                        float angleInBody, const Vector2& scale) const {
    // Box2D takes half extents; the absolute value lets a mirrored scale through.
    float hx = std::fabs(size().x * scale.x) * 0.5f, hy = std::fabs(size().y * scale.y) * 0.5f;
    if (!std::isfinite(hx) || !std::isfinite(hy) || hx < 1e-3f || hy < 1e-3f) {
        Log::Error("BoxCollider2D on " + gameObject()->name() + ": size too small or invalid; no shape");
        return nullptr;
    }
    float c = std::cos(angleInBody), s = std::sin(angleInBody);
    Vector2 o{offset().x * scale.x, offset().y * scale.y};
    b2PolygonShape shape;
    // The offset is scaled, turned by the body angle, then moved: offset (1, 0) at 90 degrees with
    // offsetInBody (2, 0) lands at (2, 1).
    shape.SetAsBox(hx, hy, b2Vec2(offsetInBody.x + c * o.x - s * o.y, offsetInBody.y + s * o.x + c * o.y),
                   angleInBody);
    // Box2D clones the shape in CreateFixture, so a local one is enough. def still points at it
    // afterwards and must get a new shape before it is used again.
    def.shape = &shape;
    return body->CreateFixture(&def);
}

void CircleCollider2D::set_radius(float r) {
    radius_ = r;
    Rebuild();
}

b2Fixture* CircleCollider2D::CreateFixture(b2Body* body, b2FixtureDef& def, const Vector2& offsetInBody,
                                           float angleInBody, const Vector2& scale) const {
    float r = std::fabs(radius_) * std::max(scale.x, scale.y);
    if (!std::isfinite(r) || r < 1e-3f) {
        Log::Error("CircleCollider2D on " + gameObject()->name() + ": radius must be positive; no shape");
        return nullptr;
    }
    float c = std::cos(angleInBody), s = std::sin(angleInBody);
    Vector2 o{offset().x * scale.x, offset().y * scale.y};
    b2CircleShape shape;
    shape.m_radius = r;
    // The circle itself looks the same at any angle, but its offset from the body still has to
    // turn.
    shape.m_p.Set(offsetInBody.x + c * o.x - s * o.y, offsetInBody.y + s * o.x + c * o.y);
    def.shape = &shape;
    return body->CreateFixture(&def);
}

}  // namespace engine
