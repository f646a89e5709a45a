/*
 * Builds the ground and falling boxes that physics tests share, and runs frames of one physics
 * step each so tests can count steps.
 */
#pragma once
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Tests/Support/EngineTest.h"

namespace engine::test {

class PhysicsTest : public EngineTest {
protected:
    // The slab is 1 thick, so its centre sits 0.5 below top; it has no Rigidbody.
    SceneObject* Ground(float top = 0.0f) {
        SceneObject* g = SceneObject::Create("Ground");
        g->transform()->set_position({0, top - 0.5f, 0});
        g->AddComponent<BoxCollider>()->set_size({100, 1, 100});
        return g;
    }
    // With the default size, a box at y 0.5 just touches Ground().
    SceneObject* Box(const Vector3& p, float mass = 1.0f, Vector3 size = Vector3::one) {
        SceneObject* o = SceneObject::Create("Box");
        o->transform()->set_position(p);
        o->AddComponent<BoxCollider>()->set_size(size);
        o->AddComponent<Rigidbody>()->set_mass(mass);
        return o;
    }
    // Fixed steps only: one frame of exactly one physics step.
    void Steps(int n) { Step(n, Time::fixedDeltaTime()); }
};

}  // namespace engine::test
