/*
 * Ties the registered 2D components to one Box2D world, acting as that world's contact listener
 * and contact filter. The component lists hold plain pointers and own nothing, while world_ owns
 * the Box2D objects. Fixtures lead back to their collider through their user data, which the
 * queries rely on.
 */
#pragma once
// Internal: the Box2D world behind Rigidbody2D, Collider2D and Physics2D.
#include <box2d/box2d.h>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Math/Vector2.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

// The Box2D world behind the 2D physics components.
class Physics2DWorld : public b2ContactListener, public b2ContactFilter {
public:
    static Physics2DWorld& Get();
    static bool Exists();
    struct Settings {
        Vector2 gravity{0.0f, -9.81f};
        bool queriesHitTriggers = true;
        // Keys of collider pairs, smaller instance ID in the high 32 bits, as Key in Physics2D.cpp
        // builds them.
        std::unordered_set<uint64_t> ignored;
    };
    static Settings& settings();

    b2World& world() { return *world_; }
    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    void MarkDirty() { dirty_ = true; }
    void Sync();
    void Step(float dt);
    void ApplyMass(Rigidbody2D* rb);
    void Refilter(Collider2D* c);

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    // Box2D calls this with the world locked, when bodies and fixtures must not be created or
    // destroyed.
    void BeginContact(b2Contact* contact) override;
    // Can also arrive outside a step, when a touching fixture or its body is destroyed.
    void EndContact(b2Contact* contact) override;

    // The cast is unchecked, so fixture user data must hold a Collider2D pointer or zero.
    static Collider2D* ColliderOf(b2Fixture* f) {
        return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
    }

private:
    Physics2DWorld();
    void BuildCollider(Collider2D* c);
    void DestroyFixtures(Collider2D* c);

    std::unique_ptr<b2World> world_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    struct Own {
        // Borrowed from world_: destroying a body frees its fixtures too, which leaves these
        // pointers dangling.
        std::vector<b2Fixture*> fixtures;
        b2Body* body = nullptr;        // the body the fixtures are on
        b2Body* staticBody = nullptr;  // own static body when there is no Rigidbody2D
        uint64_t version = ~0ull;
    };
    std::unordered_map<Collider2D*, Own> own_;
    std::unordered_map<Rigidbody2D*, uint64_t> bodyVersion_;
    bool dirty_ = true;
    struct Pending {
        Ref<Collider2D> a, b;
        bool begin;
        bool trigger;
    };
    std::vector<Pending> pending_;
};

}  // namespace engine
