/*
 * Serves as the static front end of the 2D physics: settings go to Physics2DWorld::settings(), and
 * queries read the Box2D world. Raycast and both overlap queries call Sync before they touch that
 * world, and filter every fixture through Accepts. Ignored pairs are kept as keys built from
 * instance IDs, and a change to one refilters both colliders if a world exists. The block at the
 * end registers the body and collider types with RTTR.
 */
#include "Engine/Physics2D/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics2D/Collider2D.h"
#include "Engine/Physics2D/Physics2DWorld.h"
#include "Engine/Physics2D/Rigidbody2D.h"

namespace engine {

namespace {
// Builds the same key whichever way round the pair is given: Key(7, 3) and Key(3, 7) both hold 3
// in the high half and 7 in the low half. Going through uint32_t keeps a negative ID from
// spreading its sign bits into the other half.
uint64_t Key(int a, int b) {
    uint32_t x = static_cast<uint32_t>(std::min(a, b)), y = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(x) << 32) | y;
}
// The filter shared by the queries. A collider on layer 2 tests bit 4 of the mask, which
// DefaultRaycastLayers leaves clear, so default queries skip it. The & 31 keeps the shift within
// the width of an int.
bool Accepts(const Collider2D* c, int mask) {
    if (!c || !c->enabled()) return false;
    if (c->isTrigger() && !Physics2D::queriesHitTriggers()) return false;
    return (mask & (1 << (c->gameObject()->layer() & 31))) != 0;
}
}  // namespace

Vector2 Physics2D::gravity() { return Physics2DWorld::settings().gravity; }
void Physics2D::set_gravity(const Vector2& g) {
    // A refused value leaves the previous gravity in force.
    if (!std::isfinite(g.x) || !std::isfinite(g.y)) {
        Log::Error("Physics2D.gravity must be finite; ignored");
        return;
    }
    Physics2DWorld::settings().gravity = g;
}
bool Physics2D::queriesHitTriggers() { return Physics2DWorld::settings().queriesHitTriggers; }
void Physics2D::set_queriesHitTriggers(bool v) { Physics2DWorld::settings().queriesHitTriggers = v; }

void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
    if (!a || !b) {
        Log::Error("Physics2D.IgnoreCollision: both colliders must be given");
        return;
    }
    auto& set = Physics2DWorld::settings().ignored;
    if (ignore)
        set.insert(Key(a->GetInstanceID(), b->GetInstanceID()));
    else
        set.erase(Key(a->GetInstanceID(), b->GetInstanceID()));
    // The pair is stored by now, so without a world there is nothing more to do. With one, both
    // colliders are refiltered to make existing contacts follow the new rule.
    if (Physics2DWorld::Exists()) {
        Physics2DWorld::Get().Refilter(a);
        Physics2DWorld::Get().Refilter(b);
    }
}
bool Physics2D::GetIgnoreCollision(Collider2D* a, Collider2D* b) {
    if (!a || !b) return false;
    return Physics2DWorld::settings().ignored.count(Key(a->GetInstanceID(), b->GetInstanceID())) > 0;
}

RaycastHit2D Physics2D::Raycast(const Vector2& origin, const Vector2& direction, float distance,
                                int layerMask) {
    RaycastHit2D best;
    float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // The negated comparisons are also true for NaN, so a bad direction or distance ends here with
    // an empty hit, as a zero direction does.
    if (!(len > 0) || !std::isfinite(len) || !(distance > 0)) return best;
    // The default distance of 3e38 would overflow float once squared in the ray test, so the ray
    // is capped at a million units.
    distance = std::min(distance, 1.0e6f);
    Vector2 d{direction.x / len, direction.y / len};
    struct Cb : b2RayCastCallback {
        int mask;
        RaycastHit2D* hit;
        float length;
        // Box2D reports fixtures in no set order. Returning -1 ignores a fixture, and returning
        // the fraction shortens the ray to this hit, so later reports are no farther. The last
        // accepted one is therefore the nearest, and overwriting the result each time is enough.
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            Collider2D* c = Physics2DWorld::ColliderOf(f);
            if (!Accepts(c, mask)) return -1;
            hit->point = {p.x, p.y};
            hit->normal = {n.x, n.y};
            hit->fraction = fraction;
            // The direction was normalised, so this is in world units: fraction 0.25 of a ray 8
            // long is 2.
            hit->distance = fraction * length;
            hit->collider = c;
            hit->rigidbody = c->attachedRigidbody();
            hit->transform = hit->rigidbody ? hit->rigidbody->transform() : c->transform();
            return fraction;
        }
    } cb;
    cb.mask = layerMask;
    cb.hit = &best;
    cb.length = distance;
    Physics2DWorld& w = Physics2DWorld::Get();
    w.Sync();
    w.world().RayCast(&cb, b2Vec2(origin.x, origin.y),
                      b2Vec2(origin.x + d.x * distance, origin.y + d.y * distance));
    return best;
}

Collider2D* Physics2D::OverlapPoint(const Vector2& point, int layerMask) {
    Physics2DWorld& w = Physics2DWorld::Get();
    w.Sync();
    // Returns the first match in Box2D's list order, which says nothing about depth or age when
    // colliders overlap.
    for (b2Body* b = w.world().GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* c = Physics2DWorld::ColliderOf(f);
            if (Accepts(c, layerMask) && f->TestPoint(b2Vec2(point.x, point.y))) return c;
        }
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(const Vector2& point, float radius, int layerMask) {
    std::vector<Collider2D*> out;
    // Refuses negative and NaN radii. Zero passes and is raised to a tiny circle below.
    if (!(radius >= 0)) return out;
    Physics2DWorld& w = Physics2DWorld::Get();
    w.Sync();
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 1e-4f);
    b2Transform at(b2Vec2(point.x, point.y), b2Rot(0));
    for (b2Body* b = w.world().GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* c = Physics2DWorld::ColliderOf(f);
            if (!Accepts(c, layerMask)) continue;
            // Child index 0 is the whole shape for circles and polygons. The search through the
            // results lists a collider once even if several of its fixtures overlap.
            if (b2TestOverlap(f->GetShape(), 0, &circle, 0, b->GetTransform(), at) &&
                std::find(out.begin(), out.end(), c) == out.end())
                out.push_back(c);
        }
    // Sorting by sequence makes the result independent of Box2D's list order.
    std::sort(out.begin(), out.end(),
              [](Collider2D* a, Collider2D* b) { return a->sequence() < b->sequence(); });
    return out;
}

void Physics2D::Simulate(float step) { Physics2DWorld::Get().Step(step); }

}  // namespace engine

#include "Engine/Reflect/RttrClass.h"

// The strings are the names under which reflection finds types and properties, so renaming one
// breaks lookups by the old name. Writes go through the setters, and so get the same checks as
// direct calls. Collider2D has no constructor here because it is abstract.
RTTR_REGISTRATION {
    using namespace engine;
    rttr::registration::enumeration<RigidbodyType2D>("RigidbodyType2D")(
        rttr::value("Dynamic", RigidbodyType2D::Dynamic),
        rttr::value("Kinematic", RigidbodyType2D::Kinematic), rttr::value("Static", RigidbodyType2D::Static));
    engine::reflect::RttrClass<Rigidbody2D>("Rigidbody2D")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::set_bodyType)
        .property("mass", &Rigidbody2D::mass, &Rigidbody2D::set_mass)
        .property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::set_gravityScale);
    engine::reflect::RttrClass<Collider2D>("Collider2D")
        .property("enabled", &Collider2D::enabled, &Collider2D::set_enabled)
        .property("isTrigger", &Collider2D::isTrigger, &Collider2D::set_isTrigger)
        .property("offset", &Collider2D::offset, &Collider2D::set_offset);
    engine::reflect::RttrClass<BoxCollider2D>("BoxCollider2D")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("size", &BoxCollider2D::size, &BoxCollider2D::set_size);
    engine::reflect::RttrClass<CircleCollider2D>("CircleCollider2D")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("radius", &CircleCollider2D::radius, &CircleCollider2D::set_radius);
}
