// engine-only: a box dropped from 3 m comes to rest on the ground, on the
// engine's virtual clock, and says where it landed.
#include <cstdio>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

// Counts the frames in which its object touched something.
class ContactCounter : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    int contacts = 0;
    void OnCollisionStay(const Collision&) override { ++contacts; }
};

RTTR_REGISTRATION { reflect::Class<ContactCounter>("ContactCounter").Constructible(); }

int main() {
    SceneObject* ground = SceneObject::Create("Ground");
    ground->transform()->set_position(Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->set_size(Vector3(20, 1, 20));

    SceneObject* box = SceneObject::Create("Box");
    box->transform()->set_position(Vector3(0, 3, 0));
    box->AddComponent<BoxCollider>();
    box->AddComponent<Rigidbody>();
    auto* counter = box->AddComponent<ContactCounter>();

    HeadlessRunOptions run;
    run.seconds = 3.0f;
    long frames = HeadlessRunner::Run(run);

    float y = box->transform()->position().y;
    bool rested = y > 0.4f && y < 0.6f && counter->contacts > 0;
    std::printf("engine-only: %ld frames, box at y=%.2f after %d contact steps: %s\n", frames, y,
                counter->contacts, rested ? "at rest on the ground" : "NOT at rest");
    PlayerLoop::Shutdown();
    return rested ? 0 : 1;
}
