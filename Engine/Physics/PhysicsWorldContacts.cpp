#include <algorithm>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/CallOut.h"
#include "Engine/Core/DestroyBarrier.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/PhysicsWorldInternal.h"
#include "Engine/Physics/Rigidbody.h"

// Contacts and triggers after a step: the pairs in touch kept from step to step,
// and the Enter, Stay and Exit calls to the behaviours that hear them.

namespace engine {

namespace {

// The contact pass reads, for each manifold, its two Bullet objects, their
// shapes, the colliders and the colliders' scene objects: fetched in stages
// for the manifolds ahead, each stage following pointers the one before
// brought in (stage 3 the objects, 2 the shapes, 1 the colliders, 0 their
// scene objects).
[[gnu::always_inline]] inline void PrefetchContactSide(const btCollisionObject* o, int stage) {
    const btCollisionShape* shape = stage < 3 ? o->getCollisionShape() : nullptr;
    const Collider* c = stage < 2 && !shape->isCompound() ? ShapeCollider(shape) : nullptr;
    switch (stage) {
        case 3:
            Prefetch(reinterpret_cast<const char*>(o) + 192, 128);  // shape, flags, user pointer and index
            break;
        case 2:
            Prefetch(shape, 32);
            if (o->getUserIndex() == kUserBody) Prefetch(o->getUserPointer(), 64);  // the body's object
            break;
        case 1:
            if (c) Prefetch(c, sizeof(Collider));
            break;
        default:
            if (c) Prefetch(c->gameObject(), 64);
            break;
    }
}

[[gnu::always_inline]] inline void PrefetchManifolds(btPersistentManifold* const* manifolds, int i, int n) {
    for (int stage = 0; stage < 4; ++stage) {
        const int j = i + 1 + stage;
        if (j >= n) break;
        const btPersistentManifold* m = manifolds[j];
        PrefetchContactSide(m->getBody0(), stage);
        PrefetchContactSide(m->getBody1(), stage);
    }
}

// Whether a behaviour on the object overrides a contact moment of the kind.
bool ObjectHearsContacts(SceneObject* o, bool trigger) {
    if (!o->HasBehaviours()) return false;
    for (auto& comp : o->components())
        if (Behaviour* b = comp->AsBehaviour(); b && b->HearsContacts(trigger)) return true;
    return false;
}

// Runs `fn` for each enabled behaviour on the collider's object and its body's
// object that overrides the kind's moments (the others' are empty), through
// CallOut. The receivers are taken before any is told, and a receiver is told
// only while both colliders of the contact are there: an earlier receiver may
// have destroyed either.
template <typename Fn>
void ForContactReceivers(bool trigger, std::string_view owner, Collider* c, const Ref<Collider>& self,
                         const Ref<Collider>& other, Fn&& fn) {
    SceneObject* own = c->gameObject();
    Rigidbody* rb = c->attachedRigidbody();
    SceneObject* bodyObj = rb ? rb->gameObject() : nullptr;
    constexpr size_t kInline = 8;  // more receivers than this go to `more`
    Ref<Behaviour> first[kInline];
    std::vector<Ref<Behaviour>> more;
    size_t count = 0;
    for (SceneObject* o : {own, bodyObj == own ? nullptr : bodyObj}) {
        if (!o || !o->HasBehaviours()) continue;
        for (auto& comp : o->components()) {
            Behaviour* b = comp->AsBehaviour();
            if (!b || !b->HearsContacts(trigger)) continue;
            if (count < kInline)
                first[count] = b;
            else
                more.emplace_back(b);
            ++count;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = (i < kInline ? first[i] : more[i - kInline]).TryGet();
        Collider* o = other.TryGet();
        if (!b || !o || !self || !b->isActiveAndEnabled()) continue;
        CallOut::Invoke(owner, fn, b, o);
    }
}

}  // namespace

// Whether a behaviour on the collider's object or its body's object hears its
// contacts of the kind (trigger or collision). `rb` is the collider's body when
// the caller knows it; otherwise the answer is kept for the step (a standalone
// collider, the ground say, may be in many pairs).
bool PhysicsWorld::HasReceivers(Collider* c, bool trigger, Rigidbody* rb) {
    SceneObject* own = c->gameObject();
    auto bodyHears = [own, trigger](Rigidbody* body) {
        return body && body->gameObject() != own && ObjectHearsContacts(body->gameObject(), trigger);
    };
    if (rb) return ObjectHearsContacts(own, trigger) || bodyHears(rb);
    ColliderRuntime* r = c->runtime_.get();
    const int kind = trigger ? 1 : 0;
    if (r && r->receiversStep[kind] == contactStep_) return r->receivers[kind];
    // The body found at the last assignment (any change of parents or bodies
    // assigns again before a step); the lookup only for colliders without one.
    bool has =
        ObjectHearsContacts(own, trigger) || bodyHears(r && r->body ? r->body : c->attachedRigidbody());
    if (r) {
        r->receiversStep[kind] = contactStep_;
        r->receivers[kind] = has;
    }
    return has;
}

// ---- contacts and triggers ----

void PhysicsWorld::ProcessContacts() {
    // The pairs in touch persist from step to step: a pair seen again is
    // stamped, a new one is added (its handles taken once), and those not seen
    // this step are the ones that ended. Whether a side hears its contacts is
    // found at the pair's first touch of the step, while its objects are at hand.
    const uint64_t step = ++contactStep_;
    std::vector<std::pair<uint64_t, PairState*>>& touching = touching_;
    touching.clear();
    int n = dispatcher_->getNumManifolds();
    btPersistentManifold* const* manifolds = dispatcher_->getInternalManifoldPointer();
    for (int i = 0; i < n; ++i) {
        PrefetchManifolds(manifolds, i, n);
        btPersistentManifold* m = manifolds[i];
        int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        Rigidbody* body0 =
            o0->getUserIndex() == kUserBody ? static_cast<Rigidbody*>(o0->getUserPointer()) : nullptr;
        Rigidbody* body1 =
            o1->getUserIndex() == kUserBody ? static_cast<Rigidbody*>(o1->getUserPointer()) : nullptr;
        Collider* lastA = nullptr;
        Collider* lastB = nullptr;
        for (int p = 0; p < np; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > (trigger ? 0.0f : 0.01f)) continue;
            // A body without colliders resolves to none and never reports.
            Collider* a = ResolveCollider(o0, pt.m_index0);
            Collider* b = ResolveCollider(o1, pt.m_index1);
            if (a == lastA && b == lastB) continue;  // the same pair as the point before
            if (!a || !b || a == b || !ShouldCollide(a, b)) continue;
            lastA = a;
            lastB = b;
            Rigidbody* bodyA = body0;
            Rigidbody* bodyB = body1;
            if (a->sequence_ > b->sequence_) {
                std::swap(a, b);
                std::swap(bodyA, bodyB);
            }
            uint64_t key = (a->sequence_ << 32) | b->sequence_;
            auto [it, inserted] = pairs_.try_emplace(key);
            PairState& ps = it->second;
            if (inserted) {
                ps.a = a;
                ps.b = b;
                ps.since = step;
            }
            if (ps.seen != step) {  // first touch this step
                ps.seen = step;
                ps.trigger = trigger;
                ps.recv[0] = HasReceivers(a, trigger, bodyA);
                ps.recv[1] = HasReceivers(b, trigger, bodyB);
                ps.manifolds.clear();
                touching.emplace_back(key, &ps);
            }
            if (ps.manifolds.empty() || ps.manifolds.back() != m) ps.manifolds.push_back(m);
        }
    }
    // Order: by pair key (registration order of the colliders). The pairs of
    // the last step not seen again ended; when all were seen, none did.
    std::sort(touching.begin(), touching.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<uint64_t>& gone = goneKeys_;
    gone.clear();
    if (pairs_.size() != touching.size()) {
        for (auto& [k, v] : pairs_)
            if (v.seen != step) gone.push_back(k);
        std::sort(gone.begin(), gone.end());
    }

    auto collisionFor = [&](const PairState& ps, Collider* self, Collider* other) {
        Collision col;
        col.collider = other;
        col.rigidbody = other->attachedRigidbody();
        col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
        col.transform = col.gameObject->transform();
        Rigidbody* selfBody = self->attachedRigidbody();
        btVector3 vs =
            selfBody && selfBody->runtime() ? selfBody->runtime()->preVelocity : btVector3(0, 0, 0);
        btVector3 vo = col.rigidbody && col.rigidbody->runtime() ? col.rigidbody->runtime()->preVelocity
                                                                 : btVector3(0, 0, 0);
        col.relativeVelocity = FromBt(vo - vs);
        btVector3 impulse(0, 0, 0);
        for (const btPersistentManifold* m : ps.manifolds) {
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                Collider* c0 = ResolveCollider(m->getBody0(), pt.m_index0);
                Collider* c1 = ResolveCollider(m->getBody1(), pt.m_index1);
                bool selfIs0 = c0 == self && c1 == other;
                bool selfIs1 = c1 == self && c0 == other;
                if (!selfIs0 && !selfIs1) continue;
                if (pt.getDistance() > 0.01f) continue;
                // m_normalWorldOnB points from body 1 toward body 0.
                btVector3 nrm = selfIs0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
                ContactPoint cp;
                cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                cp.normal = FromBt(nrm);
                cp.separation = pt.getDistance();
                cp.thisCollider = self;
                cp.otherCollider = other;
                col.contacts.push_back(cp);
                impulse += nrm * pt.getAppliedImpulse();
            }
        }
        col.impulse = FromBt(impulse);
        return col;
    };

    enum Kind { Enter, Stay, Exit };
    // Everything callbacks need is copied first: a callback may remove bodies and
    // so free the manifolds.
    struct Event {
        Ref<Collider> a, b;
        Kind kind;
        bool trigger;
        bool recv[2];
        Collision col[2];
    };
    std::vector<Event> events;
    auto prepare = [&](const PairState& ps, Kind kind) {
        if (kind != Exit && !ps.recv[0] && !ps.recv[1]) return;
        Collider* a = ps.a.TryGet();
        Collider* b = ps.b.TryGet();
        if (!a || !b) return;  // a side is gone: nothing to tell about it
        bool recvA = kind == Exit ? HasReceivers(a, ps.trigger) : ps.recv[0];
        bool recvB = kind == Exit ? HasReceivers(b, ps.trigger) : ps.recv[1];
        if (!recvA && !recvB) return;
        Event e{ps.a, ps.b, kind, ps.trigger, {recvA, recvB}, {}};
        if (!ps.trigger) {
            for (int side = 0; side < 2; ++side) {
                if (!e.recv[side]) continue;
                Collider* self = side == 0 ? a : b;
                Collider* other = side == 0 ? b : a;
                if (kind == Exit) {
                    Collision& col = e.col[side];
                    col.collider = other;
                    col.rigidbody = other->attachedRigidbody();
                    col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
                    col.transform = col.gameObject->transform();
                } else {
                    e.col[side] = collisionFor(ps, self, other);
                }
            }
        }
        events.push_back(std::move(e));
    };

    for (auto& [k, ps] : touching) {
        prepare(*ps, ps->since == step ? Enter : Stay);
        ps->manifolds.clear();  // they may be freed before the next step
    }
    for (uint64_t k : gone) {
        auto it = pairs_.find(k);
        prepare(it->second, Exit);
        pairs_.erase(it);
    }
    if (events.empty()) return;

    // One barrier for the pass: what a callback destroys stays in memory until
    // every receiver of the pass ran (the events and receivers hold raw pointers
    // read before the callbacks). Callbacks that step the physics again nest
    // passes, refused past the call-out depth.
    DestroyBarrier barrier;
    CallOutScope pass(contactDepth_, "PhysicsWorld.ProcessContacts");
    if (!pass) return;
    for (Event& e : events) {
        for (int side = 0; side < 2; ++side) {
            const Ref<Collider>& selfRef = side == 0 ? e.a : e.b;
            const Ref<Collider>& otherRef = side == 0 ? e.b : e.a;
            Collider* self = selfRef.TryGet();
            if (!self || !otherRef || !e.recv[side]) continue;
            Kind kind = e.kind;
            if (e.trigger) {
                if (kind == Enter)
                    ForContactReceivers(true, "PhysicsWorld.OnTriggerEnter", self, selfRef, otherRef,
                                        [](Behaviour* be, Collider* o) { be->OnTriggerEnter(o); });
                else if (kind == Stay)
                    ForContactReceivers(true, "PhysicsWorld.OnTriggerStay", self, selfRef, otherRef,
                                        [](Behaviour* be, Collider* o) { be->OnTriggerStay(o); });
                else
                    ForContactReceivers(true, "PhysicsWorld.OnTriggerExit", self, selfRef, otherRef,
                                        [](Behaviour* be, Collider* o) { be->OnTriggerExit(o); });
            } else {
                const Collision& col = e.col[side];
                if (kind == Enter)
                    ForContactReceivers(false, "PhysicsWorld.OnCollisionEnter", self, selfRef, otherRef,
                                        [&col](Behaviour* be, Collider*) { be->OnCollisionEnter(col); });
                else if (kind == Stay)
                    ForContactReceivers(false, "PhysicsWorld.OnCollisionStay", self, selfRef, otherRef,
                                        [&col](Behaviour* be, Collider*) { be->OnCollisionStay(col); });
                else
                    ForContactReceivers(false, "PhysicsWorld.OnCollisionExit", self, selfRef, otherRef,
                                        [&col](Behaviour* be, Collider*) { be->OnCollisionExit(col); });
            }
        }
    }
}

}  // namespace engine
