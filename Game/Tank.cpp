/*
 * Turns the turret, fires on a click while isFire is set, then runs the fire clock and the height
 * clamp.
 */
#include "Game/Tank.h"

#include "Engine/Core/Log.h"
#include "Engine/Input/Input.h"
#include "Engine/Reflect/Register.h"
#include "Game/VectorText.h"

using namespace engine;

void Tank::Start() { SetupColliders(); }

void Tank::Update() {
    TurnTurret();
    if (Input::GetMouseButtonDown(0) && isFire) {
        Vector3 shot = ShotVector();
        rigidBody->AddForce(shot, ForceMode::Impulse);
        Log::Info("添加力度: " + VectorText(shot));
        // Clearing isFire blocks further clicks until it is set again; luanchPos becomes the
        // reference for ClampHeight.
        isFire = false;
        luanchPos = transform()->position();
    }
    AdvanceFireClock();
    if (isConstraintHeight) ClampHeight(luanchPos);
}

RTTR_REGISTRATION { engine::reflect::Class<Tank>("Tank").Constructible(); }
