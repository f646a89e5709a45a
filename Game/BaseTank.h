#pragma once
// The common base of every tank: the turret, the shot, the fire clock and the
// height clamp, plus the three operations track pieces and the finish call.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Physics/Rigidbody.h"

class BaseTank : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // The turret: the part that turns and whose facing aims the shot.
    engine::Ref<engine::Transform> tankUp;
    // Turret turning rate, degrees per second.
    float speed = 3.0f;
    // Strength of the backward push of a shot.
    float force = 5.0f;
    bool isConstraintHeight = false;
    // Greatest rise above the position of the last shot.
    float maxHeight = 0.5f;
    engine::Ref<engine::Rigidbody> rigidBody;
    // Fire period, seconds.
    float forwardCD = 0.5f;
    float forwardCounter = 0.0f;
    // The cannon is loaded.
    bool isFire = true;
    // Strength of the upward push of a shot.
    float heightForce = 2.0f;
    // World position at the last shot.
    engine::Vector3 luanchPos = engine::Vector3::zero;
    // Muzzle effect template spawned at each shot, and the muzzle itself.
    engine::Ref<engine::SceneObject> cannonFX;
    engine::Ref<engine::Transform> cannonNode;
    bool isDead = false;
    // Set while the tank stands on a conveyor.
    bool isConveyor = false;
    // The tank's colour in the ranking list.
    engine::Color selfColor;
    // Safety limits of the physics: a body never moves faster than maxSpeed (so
    // repeated bounces cannot run away), and a tank below fallDeathY has left the
    // world and dies.
    float maxSpeed = 20.0f;
    float fallDeathY = -5.0f;

    // The body the tank's pushes go to: rigidBody, else the body on its own object.
    engine::Rigidbody* body() const;

    // Each physics step: continuous collision on the body, the speed cap and the fall check.
    void FixedUpdate() override;

    virtual void Death() {}
    virtual void Highlight() {}
    virtual void Stop() {}
    // The player's tank (a TankWheel) rather than a rival.
    virtual bool IsPlayerTank() const { return false; }

protected:
    // Turns the turret about its own up axis by speed * frame step.
    void TurnTurret();
    // World up * heightForce - turret forward * force.
    engine::Vector3 ShotVector() const;
    // Advances the fire clock; returns true on a tick (the cannon is loaded again).
    bool AdvanceFireClock();
    // Holds the tank at most maxHeight above `launch`.
    void ClampHeight(const engine::Vector3& launch);
    // A copy of cannonFX at the muzzle, marked for pooling (one error line when unset).
    void SpawnCannonFX();
    // Keeps the tank's own colliders from colliding and enables its first collider.
    void SetupColliders();

private:
    bool cannonFXWarned_ = false;
};
