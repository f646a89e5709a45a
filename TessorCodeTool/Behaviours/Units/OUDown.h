#pragma once
// A hidden 2D sprite body that appears after `displayTime` (real time) and is
// pushed down; the key A pushes it as well.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Routine.h"
#include "Engine/Physics2D/Rigidbody2D.h"
#include "Engine/Render/SpriteRenderer.h"

namespace Tessor {

// A hidden 2D sprite body that appears after a delay and is pushed down.
class OUDown : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float displayTime = 0.0f;
    double counter = 0.0;
    engine::Ref<engine::SpriteRenderer> sr;
    engine::Ref<engine::Rigidbody2D> c2d;
    bool isState = false;
    float downForce = -20.0f;

    void Awake() override;
    void Update() override;

private:
    engine::Routine DropLater();
};

}  // namespace Tessor
