/*
 * Keeps a Box2D world in step with the engine's transforms and turns its contacts into script
 * callbacks. Bodies and colliders register here, but fixtures are built later, in Sync, which
 * compares stored transform versions to find what moved or changed owner. Step runs Sync, advances
 * Box2D, writes body poses back to the transforms and records their new versions, so that its own
 * writes are not taken for outside moves. Contacts are queued while Box2D works and delivered once
 * the poses are written, because callbacks may change or destroy the objects involved.
 */
#include "Engine/Physics2D/Physics2DWorld.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics2D/Collider2D.h"
#include "Engine/Physics2D/Collision2D.h"
#include "Engine/Physics2D/Rigidbody2D.h"

namespace engine {

namespace {
Physics2DWorld* gWorld = nullptr;
constexpr float kRad = 3.14159265f / 180.0f;

// Gives both orders of a pair the same key by putting the smaller id in the high half: (7, 3) and
// (3, 7) both yield 3 in the upper 32 bits and 7 in the lower. The cast to uint32_t keeps a
// negative id from spreading its sign bits into the other half.
uint64_t KeyInPhysics2DWorld(int a, int b) {
    uint32_t x = static_cast<uint32_t>(std::min(a, b)), y = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(x) << 32) | y;
}
float AngleOf(Transform* t) { return t->eulerAngles().z * kRad; }
// Asks for the matrix before reading the version, so the number returned is the one in force after
// any update that request triggers.
uint64_t Seen(Transform* t) {
    (void)t->localToWorldMatrix();
    return t->changeVersion();
}

// Calls fn on the active callback components of the collider's object and of its body's object,
// visiting one shared object once. Targets are gathered as Refs before the first call, since a
// callback may add or destroy components and upset a live walk of the list.
template <typename Fn>
void ForReceivers(Collider2D* c, Fn&& fn) {
    std::vector<Ref<Behaviour>> targets;
    Rigidbody2D* rb = c->attachedRigidbody();
    SceneObject* bodyObj = rb ? rb->gameObject() : nullptr;
    for (SceneObject* o : {c->gameObject(), bodyObj == c->gameObject() ? nullptr : bodyObj}) {
        if (!o) continue;
        for (auto& comp : o->components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) targets.emplace_back(b);
    }
    for (auto& r : targets) {
        // Looked up again just before its call, because an earlier receiver may have destroyed or
        // disabled this one.
        Behaviour* b = r.TryGet();
        auto* cb = dynamic_cast<Behaviour2DCallbacks*>(b);
        if (b && cb && b->isActiveAndEnabled()) PlayerLoop::Guard([&] { fn(cb); });
    }
}
}  // namespace

Physics2DWorld::Settings& Physics2DWorld::settings() {
    static Settings s;
    return s;
}
bool Physics2DWorld::Exists() { return gWorld != nullptr; }

Physics2DWorld& Physics2DWorld::Get() {
    // The world is made on first use, and the step hook is added in the same branch so that it is
    // registered once. A second hook would advance the simulation twice per physics stage.
    if (!gWorld) {
        gWorld = new Physics2DWorld();
        PlayerLoop::AddHook(LoopStage::Physics, [] {
            if (gWorld) gWorld->Step(Time::fixedDeltaTime());
        });
    }
    return *gWorld;
}

Physics2DWorld::Physics2DWorld() {
    world_ = std::make_unique<b2World>(b2Vec2(settings().gravity.x, settings().gravity.y));
    world_->SetContactListener(this);
    world_->SetContactFilter(this);
}

void Physics2DWorld::AddBody(Rigidbody2D* rb) {
    b2BodyDef def;
    Transform* t = rb->transform();
    Vector3 p = t->position();
    def.position.Set(p.x, p.y);
    def.angle = AngleOf(t);
    def.type = rb->bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
               : rb->bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                             : b2_staticBody;
    def.gravityScale = rb->gravityScale_;
    def.linearVelocity.Set(rb->velocity_.x, rb->velocity_.y);
    def.angularVelocity = rb->angularVelocity_ * kRad;
    // The body carries its owner, which DestroyFixtures reads back to restore the mass. The static
    // bodies made in BuildCollider leave this at zero, which marks them as having no Rigidbody2D.
    def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    rb->body_ = world_->CreateBody(&def);
    bodies_.push_back(rb);
    bodyVersion_[rb] = Seen(t);
    dirty_ = true;
    for (auto& [c, o] : own_) o.version = ~0ull;  // colliders may move onto this body
    ApplyMass(rb);
}

// Takes the body out of the world and sends its colliders back to the unbuilt state, so the next
// Sync gives them fixtures elsewhere.
void Physics2DWorld::RemoveBody(Rigidbody2D* rb) {
    if (!rb->body_) return;
    // Box2D frees a body's fixtures along with it, so these pointers must be dropped first;
    // otherwise a later DestroyFixtures would use freed memory.
    for (auto& [c, o] : own_)
        if (o.body == rb->body_) {
            o.fixtures.clear();
            o.body = nullptr;
            o.version = ~0ull;
        }
    // Saved so that velocity() still answers without a body and a later AddBody starts from the
    // same linear velocity.
    b2Vec2 v = rb->body_->GetLinearVelocity();
    rb->velocity_ = {v.x, v.y};
    world_->DestroyBody(rb->body_);
    rb->body_ = nullptr;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
    bodyVersion_.erase(rb);
    dirty_ = true;
}

void Physics2DWorld::AddCollider(Collider2D* c) {
    colliders_.push_back(c);
    // Creates the record with a version that matches no transform; the fixtures themselves wait
    // for the next Sync.
    own_[c];
    dirty_ = true;
}

void Physics2DWorld::RemoveCollider(Collider2D* c) {
    // Fixtures go before the static body that may hold them, and before the record that lists them
    // is erased.
    DestroyFixtures(c);
    auto it = own_.find(c);
    if (it != own_.end() && it->second.staticBody) world_->DestroyBody(it->second.staticBody);
    own_.erase(c);
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

void Physics2DWorld::DestroyFixtures(Collider2D* c) {
    auto it = own_.find(c);
    if (it == own_.end()) return;
    // A non-empty fixture list implies a non-null body, because BuildCollider sets the two
    // together.
    for (b2Fixture* f : it->second.fixtures) it->second.body->DestroyFixture(f);
    it->second.fixtures.clear();
    Rigidbody2D* rb =
        it->second.body ? reinterpret_cast<Rigidbody2D*>(it->second.body->GetUserData().pointer) : nullptr;
    it->second.body = nullptr;
    // Box2D recomputes a body's mass from its remaining fixtures when one is destroyed, so the
    // mass set by the user has to be put back.
    if (rb) ApplyMass(rb);
}

// Rebuilds the collider's fixtures from scratch, on its Rigidbody2D's body if that is in the
// world, or else on a static body of its own.
void Physics2DWorld::BuildCollider(Collider2D* c) {
    DestroyFixtures(c);
    Own& o = own_[c];
    Rigidbody2D* rb = c->attachedRigidbody();
    // A Rigidbody2D that is not in the world has no body to attach to, so the collider is handled
    // as static.
    if (rb && !rb->body_) rb = nullptr;
    Transform* t = c->transform();
    b2Body* body;
    Vector2 offset;
    float angle = 0;
    if (rb) {
        if (o.staticBody) {
            world_->DestroyBody(o.staticBody);
            o.staticBody = nullptr;
        }
        body = rb->body_;
        Transform* bt = rb->transform();
        // Box2D bodies have no scale, so the local offset is multiplied back into world units.
        // With a body scale of 2 and a collider 3 units to its right, local x is 1.5 and the
        // offset is 3.
        Vector3 local = bt->InverseTransformPoint(t->position());
        Vector3 ls = bt->lossyScale();
        offset = {local.x * ls.x, local.y * ls.y};
        angle = AngleOf(t) - AngleOf(bt);
    } else {
        if (!o.staticBody) {
            b2BodyDef def;
            def.type = b2_staticBody;
            o.staticBody = world_->CreateBody(&def);
        }
        Vector3 p = t->position();
        o.staticBody->SetTransform(b2Vec2(p.x, p.y), AngleOf(t));
        body = o.staticBody;
    }
    b2FixtureDef def;
    def.isSensor = c->isTrigger();
    def.friction = c->friction();
    def.restitution = c->bounciness();
    def.density = 1.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(c);
    Vector3 s = t->lossyScale();
    // Sizes use the absolute scale, so a mirrored object does not yield negative extents. If no
    // fixture comes back, o.body stays null, and the version stored below prevents another try
    // until the transform changes or the world is marked dirty.
    if (b2Fixture* f = c->CreateFixture(body, def, offset, angle, {std::fabs(s.x), std::fabs(s.y)})) {
        o.fixtures.push_back(f);
        o.body = body;
    }
    o.version = Seen(t);
    // Adding a fixture of density 1 makes Box2D derive a mass from its area, which this replaces
    // with the user's.
    if (rb) ApplyMass(rb);
}

// Replaces the mass Box2D derived from the fixtures with mass_, keeping the centre and scaling the
// inertia in proportion. With a derived mass of 4, inertia 2 and mass_ 10, the inertia becomes 2 *
// 10 / 4 = 5. When there is no inertia to scale, a tenth of the mass stands in, which here would
// be 1.
void Physics2DWorld::ApplyMass(Rigidbody2D* rb) {
    if (!rb->body_ || rb->bodyType_ != RigidbodyType2D::Dynamic) return;
    b2MassData md;
    rb->body_->GetMassData(&md);
    float old = md.mass > 0 ? md.mass : 1.0f;
    md.I = md.I > 0 ? md.I * rb->mass_ / old : rb->mass_ * 0.1f;
    md.mass = rb->mass_;
    rb->body_->SetMassData(&md);
}

void Physics2DWorld::Refilter(Collider2D* c) {
    auto it = own_.find(c);
    if (it == own_.end()) return;
    for (b2Fixture* f : it->second.fixtures) f->Refilter();
}

// Carries transform changes made outside the simulation into Box2D. Bodies come first, because the
// collider pass compares against their refreshed versions and places fixtures relative to them.
void Physics2DWorld::Sync() {
    for (Rigidbody2D* rb : bodies_) {
        Transform* t = rb->transform();
        if (t->changeVersion() != bodyVersion_[rb]) {
            Vector3 p = t->position();
            rb->body_->SetTransform(b2Vec2(p.x, p.y), AngleOf(t));
            rb->body_->SetAwake(true);
            bodyVersion_[rb] = Seen(t);
        }
    }
    for (Collider2D* c : colliders_) {
        Own& o = own_[c];
        if (dirty_ || o.version != c->transform()->changeVersion()) {
            // Children of a body moved with it keep their fixtures.
            Rigidbody2D* rb = c->attachedRigidbody();
            bool onItsBody = rb && rb->body_ && o.body == rb->body_ && !o.fixtures.empty();
            // Applies when collider and body share one transform: moving the body has already
            // moved the fixtures, so noting the new version is enough. A collider on another
            // transform whose version changed goes on to be rebuilt.
            if (!dirty_ && onItsBody && bodyVersion_[rb] == Seen(rb->transform()) &&
                c->transform() == rb->transform()) {
                o.version = Seen(c->transform());
                continue;
            }
            // A dirty world makes every collider's owner suspect, but one that is unchanged and
            // already on the right body can keep its fixtures.
            if (dirty_ && onItsBody && o.version == c->transform()->changeVersion()) continue;
            BuildCollider(c);
        }
    }
    dirty_ = false;
}

void Physics2DWorld::Step(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(dt > 0)) return;
    Sync();
    world_->SetGravity(b2Vec2(settings().gravity.x, settings().gravity.y));
    world_->Step(dt, 8, 3);
    for (Rigidbody2D* rb : bodies_) {
        if (rb->bodyType_ == RigidbodyType2D::Static) continue;
        b2Vec2 p = rb->body_->GetPosition();
        // A body whose position has become infinite or NaN leaves its transform at the last good
        // pose.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        Transform* t = rb->transform();
        Vector3 old = t->position();
        // The simulation owns only x, y and the z angle; depth and the other two angles are
        // carried over from the transform.
        Vector3 e = t->eulerAngles();
        t->SetPositionAndRotation({p.x, p.y, old.z},
                                  Quaternion::Euler(e.x, e.y, rb->body_->GetAngle() / kRad));
        // Without the new versions here and on the colliders below, the next Sync would treat this
        // write as an outside move, waking bodies and rebuilding fixtures after each step.
        bodyVersion_[rb] = Seen(t);
        for (Collider2D* c : colliders_)
            if (own_[c].body == rb->body_) own_[c].version = Seen(c->transform());
    }
    // Contact callbacks after the step, in the order Box2D reported them, then stays.
    std::vector<Pending> events = std::move(pending_);
    // Events raised while callbacks run, for example by a destroyed body, collect in the emptied
    // queue and wait for the next step.
    pending_.clear();
    // Copied out before any callback runs, since callbacks can destroy contacts and break a walk
    // of Box2D's list. A contact that began in this step and still touches gets both an enter and
    // a stay.
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> stays;
    for (b2Contact* ct = world_->GetContactList(); ct; ct = ct->GetNext())
        if (ct->IsTouching() && ct->IsEnabled())
            stays.emplace_back(ColliderOf(ct->GetFixtureA()), ColliderOf(ct->GetFixtureB()));
    // Reports one contact to one side; callers run it twice with the roles swapped. Kind 0 is
    // enter, 1 is stay and 2 is exit.
    auto deliver = [](Collider2D* self, Collider2D* other, bool trigger, int kind) {
        if (trigger) {
            ForReceivers(self, [&](Behaviour2DCallbacks* cb) {
                if (kind == 0)
                    cb->OnTriggerEnter2D(other);
                else if (kind == 1)
                    cb->OnTriggerStay2D(other);
                else
                    cb->OnTriggerExit2D(other);
            });
            return;
        }
        Collision2D col;
        col.collider = other;
        col.otherCollider = self;
        col.rigidbody = other->attachedRigidbody();
        col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
        col.transform = col.gameObject->transform();
        Rigidbody2D* mine = self->attachedRigidbody();
        // Relative velocity is the other side's minus this side's, read after the step: 3 against
        // -1 along x gives 4. A side without a Rigidbody2D counts as standing still.
        Vector2 vo = col.rigidbody ? col.rigidbody->velocity() : Vector2();
        Vector2 vs = mine ? mine->velocity() : Vector2();
        col.relativeVelocity = {vo.x - vs.x, vo.y - vs.y};
        ForReceivers(self, [&](Behaviour2DCallbacks* cb) {
            if (kind == 0)
                cb->OnCollisionEnter2D(col);
            else if (kind == 1)
                cb->OnCollisionStay2D(col);
            else
                cb->OnCollisionExit2D(col);
        });
    };
    for (auto& e : events) {
        Collider2D* a = e.a.TryGet();
        Collider2D* b = e.b.TryGet();
        if (!a || !b) continue;
        deliver(a, b, e.trigger, e.begin ? 0 : 2);
        // The first delivery may have destroyed either collider, so both are checked again before
        // the other side is told.
        if (e.a.TryGet() && e.b.TryGet()) deliver(b, a, e.trigger, e.begin ? 0 : 2);
    }
    for (auto& [ra, rb] : stays) {
        Collider2D* a = ra.TryGet();
        Collider2D* b = rb.TryGet();
        if (!a || !b) continue;
        bool trig = a->isTrigger() || b->isTrigger();
        deliver(a, b, trig, 1);
        if (ra.TryGet() && rb.TryGet()) deliver(b, a, trig, 1);
    }
}

// Refuses pairs listed as ignored, then leaves the rest to Box2D's own category, mask and group
// rules. Fixtures without a collider are let through.
bool Physics2DWorld::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return true;
    if (!settings().ignored.empty() &&
        settings().ignored.count(KeyInPhysics2DWorld(a->GetInstanceID(), b->GetInstanceID())))
        return false;
    return b2ContactFilter::ShouldCollide(fa, fb);
}

// Only queues the event, as Box2D is locked during its step and bodies cannot be created or
// destroyed then. A sensor on either side makes the contact a trigger.
void Physics2DWorld::BeginContact(b2Contact* c) {
    bool trig = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    pending_.push_back({ColliderOf(c->GetFixtureA()), ColliderOf(c->GetFixtureB()), true, trig});
}

void Physics2DWorld::EndContact(b2Contact* c) {
    bool trig = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    pending_.push_back({ColliderOf(c->GetFixtureA()), ColliderOf(c->GetFixtureB()), false, trig});
}

}  // namespace engine
