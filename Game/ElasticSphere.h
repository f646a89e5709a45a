#pragma once
// A bouncing sphere: shoots a tank toward its target (its first child when it
// has one) or bounces it back, and plays its bounce animation.
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"

class BaseTank;

class ElasticSphere : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Transform> target;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;

    void Crash(BaseTank* tank);

private:
    // Sets the tank off: toward the target, else back 1.4 times as fast as `incoming`.
    void Bounce(BaseTank* tank, const engine::Vector3& incoming);

    engine::Ref<engine::Animator> animator_;
    bool animatorWarned_ = false;
};
