/*
 * Stiffens each axle against roll in every physics step. Start finds the body and may move its
 * centre of mass; FixedUpdate hands the front and then the back pair to Axle, which compares their
 * suspension travel and pushes the body at each grounded wheel.
 */
#include "Game/AntiRolllBar.h"

#include "Engine/Core/Log.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

void AntiRolllBar::Start() {
    body_ = GetComponent<Rigidbody>();
    if (!body_) {
        Log::Error("AntiRolllBar: no Rigidbody on " + gameObject()->name());
        return;
    }
    if (SceneObject* com = COM.TryGet()) body_->set_centerOfMass(com->transform()->localPosition());
}

void AntiRolllBar::FixedUpdate() {
    // An unset left front wheel turns both axles off; any other missing wheel just counts as
    // airborne.
    if (!wheelLeftFront || !body_) return;
    Axle(wheelLeftFront.TryGet(), wheelRightFront.TryGet());
    Axle(wheelLeftBack.TryGet(), wheelRightBack.TryGet());
}

namespace {
// Suspension travel of a wheel: 1 when airborne.
bool Travel(WheelCollider* wheel, float& travel) {
    travel = 1.0f;
    WheelHit hit;
    if (!wheel || !wheel->GetGroundHit(hit)) return false;
    float y = wheel->transform()->InverseTransformPoint(hit.point).y;
    // Runs from 0 (compressed) to 1 (extended): with radius 0.3 and distance 0.2, a contact at y
    // -0.5 gives 1 and at -0.3 gives 0.
    travel = (-y - wheel->radius) / wheel->suspensionDistance;
    return true;
}
}  // namespace

void AntiRolllBar::Axle(WheelCollider* left, WheelCollider* right) {
    float travelL = 1.0f;
    float travelR = 1.0f;
    bool groundedL = Travel(left, travelL);
    bool groundedR = Travel(right, travelR);
    // Travel 1.0 left and 0.4 right with antiRoll 5000 gives 3000: the extended left side is
    // pushed down, the right side up.
    float f = (travelL - travelR) * antiRoll;
    if (groundedL)
        body_->AddForceAtPosition(left->transform()->up() * -f, left->transform()->position(),
                                  ForceMode::Force);
    if (groundedR)
        body_->AddForceAtPosition(right->transform()->up() * f, right->transform()->position(),
                                  ForceMode::Force);
}

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<AntiRolllBar>("AntiRolllBar")
        .Constructible()
        .Field("antiRoll", &AntiRolllBar::antiRoll)
        .Field("wheelLeftFront", &AntiRolllBar::wheelLeftFront)
        .Field("wheelLeftBack", &AntiRolllBar::wheelLeftBack)
        .Field("wheelRightFront", &AntiRolllBar::wheelRightFront)
        .Field("wheelRightBack", &AntiRolllBar::wheelRightBack)
        .Field("COM", &AntiRolllBar::COM);
}
