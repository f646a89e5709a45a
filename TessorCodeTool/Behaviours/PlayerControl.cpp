/*
 * Drives a rigidbody character from keyboard axes: running, turning and jumping, including jumps
 * in the air. Update samples input into desiredVelocity and desiredJump and turns the body, while
 * FixedUpdate applies them to the physics velocity. Between fixed steps EvaluateCollision gathers
 * ground contacts, which UpdateState turns into a ground normal and a jump count, AdjustVelocity
 * and Jump use, and ClearState wipes for the next round. That order matters, because the contact
 * data is valid for one fixed step only.
 */
#include "TessorCodeTool/Behaviours/PlayerControl.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/GM/VxGUITools.h"
#include "TessorCode/Utility/FiniteCheck.h"

using namespace engine;

namespace Tessor {

namespace {
constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;
}  // namespace

void PlayerControl::Awake() {
    OnValidate();
    if (!body) body = Ref<Rigidbody>(GetComponent<Rigidbody>());
}

// Stores the slope limit as a cosine, so a contact can be judged by its normal's y alone. A
// maxGroundAngle of 60 gives 0.5, and smaller angles give larger values. It has to run again
// whenever maxGroundAngle changes.
void PlayerControl::OnValidate() { minGroundDotProduct = std::cos(maxGroundAngle * kDeg2Rad); }

void PlayerControl::Update() {
    SmoothMoveUpdate();
    ControlRotate();
}

void PlayerControl::FixedUpdate() { SmoothMoveFixed(); }

void PlayerControl::SmoothMoveUpdate() {
    playerInput = Vector2(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"));
    // Keeps diagonals from being faster: (1, 1) becomes about (0.71, 0.71), while a partly pushed
    // axis below length 1 keeps its smaller value.
    if (playerInput.sqrMagnitude() > 1.0f) playerInput = playerInput.normalized();
    float speed = maxSpeed + (Input::GetKey(KeyCode::LeftShift) ? shiftSpeed : 0.0f);
    desiredVelocity = Vector3(playerInput.x * speed, 0.0f, playerInput.y * speed);
    // Or-ed in rather than assigned, because several frames may pass before the next fixed step
    // and a plain assignment would lose the press.
    desiredJump |= Input::GetKeyDown(KeyCode::Space);
    ControlRotate();
}

// Turns the body toward the raw input direction, measured from the camera's yaw when a camera is
// set. SmoothDampAngle keeps its speed in turnSmotthVelocity between calls and takes the short way
// round past 360 degrees.
void PlayerControl::ControlRotate() {
    playerRawInput = Vector2(Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical"));
    Vector3 dir = Vector3(playerRawInput.x, 0.0f, playerRawInput.y).normalized();
    // Without input there is no direction to face, so the body keeps its last yaw.
    if (dir.magnitude() <= 0.1f) return;
    // With x first, the angle is measured from forward z: input (1, 0) gives 90 degrees and (0, 1)
    // gives 0. A camera yaw of 30 turns these into 120 and 30.
    float target = std::atan2(dir.x, dir.z) * kRad2Deg;
    if (Transform* cam = playerCamera.TryGet()) target += cam->eulerAngles().y;
    float yaw = Mathf::SmoothDampAngle(transform()->eulerAngles().y, target, turnSmotthVelocity,
                                       smoothRotateTime, Time::deltaTime());
    if (!AllFinite(yaw)) return;
    transform()->set_rotation(Quaternion::Euler(0.0f, yaw, 0.0f));
}

// Reads the body's velocity into the velocity field, changes it there and writes it back once.
// Jump comes after AdjustVelocity so that it sees the corrected velocity, and ClearState comes
// last because both need the contacts.
void PlayerControl::SmoothMoveFixed() {
    Rigidbody* rb = body.TryGet();
    if (!rb) return;
    // The controller owns the facing: contact torques would otherwise tip the
    // body over where it stands on a slope.
    if (!rb->freezeRotation()) rb->set_freezeRotation(true);
    UpdateState();
    AdjustVelocity();
    if (desiredJump) {
        // Cleared even if Jump then refuses, so a press in mid-air with no jumps left is not saved
        // up for the landing.
        desiredJump = false;
        Jump();
    }
    rb->set_velocity(velocity);
    rb->set_angularVelocity(Vector3::zero);
    ClearState();
}

void PlayerControl::UpdateState() {
    velocity = body->velocity();
    if (groundContactCount > 0) {
        jumpPhase = 0;
        // contactNormal is a sum over the ground contacts, so with more than one it is scaled back
        // to length 1, giving their average direction. ProjectOnContactPlane relies on that
        // length.
        if (groundContactCount > 1) contactNormal = contactNormal.normalized();
    } else {
        // In the air there is no ground to follow, so movement is kept level and an air jump
        // pushes straight up.
        contactNormal = Vector3::up;
        // Leaving the ground without a jump spends the ground jump: the jumps
        // left in the air are maxAirJumps either way.
        if (jumpPhase == 0) jumpPhase = 1;
    }
}

// Steers along the ground plane by changing only the speed along two axes laid onto it; on level
// ground or in the air the vertical speed is left to gravity. With maxAcceleration 10 and a 0.02 s
// step the change is at most 0.2, so a speed of 3 heading for 5 becomes 3.2.
void PlayerControl::AdjustVelocity() {
    Vector3 xAxis = ProjectOnContactPlane(Vector3::right).normalized();
    Vector3 zAxis = ProjectOnContactPlane(Vector3::forward).normalized();
    float currentX = Vector3::Dot(velocity, xAxis);
    float currentZ = Vector3::Dot(velocity, zAxis);
    velocity = body->velocity();
    float maxChange = maxAcceleration * Time::fixedDeltaTime();
    float newX = Mathf::MoveTowards(currentX, desiredVelocity.x, maxChange);
    float newZ = Mathf::MoveTowards(currentZ, desiredVelocity.z, maxChange);
    velocity += xAxis * (newX - currentX) + zAxis * (newZ - currentZ);
    if (isDebug) {
        VxGUITools::ShowUI("desiredVelocity", rttr::variant(desiredVelocity));
        VxGUITools::ShowUI("velocity", rttr::variant(velocity));
    }
}

// With maxAirJumps 1, a ground jump takes jumpPhase from 0 to 1, an air jump takes it to 2, and a
// third press is refused because 2 > 1. The launch speed is the one that just reaches jumpHeight:
// gravity -9.81 and height 2 give the root of 39.24, about 6.26.
void PlayerControl::Jump() {
    // One jump from the ground, then maxAirJumps more before touching it again.
    if (groundContactCount <= 0 && jumpPhase > maxAirJumps) return;
    jumpPhase += 1;
    // Gravity pointing up (or none) leaves nothing to jump against.
    float jumpSpeed = std::sqrt(std::max(0.0f, -2.0f * Physics::gravity().y * jumpHeight));
    // Speed already going along the normal counts toward the jump: 2 of the 6.26 leaves 4.26 to
    // add. If it is already faster, nothing is added, so a jump never slows the body down.
    float aligned = Vector3::Dot(velocity, contactNormal);
    if (aligned > 0.0f) jumpSpeed = std::max(jumpSpeed - aligned, 0.0f);
    velocity += contactNormal * jumpSpeed;
}

// Counts the contacts flat enough to stand on and sums their normals; walls and steep slopes are
// ignored. It only adds, so contacts from several colliders combine until ClearState.
void PlayerControl::EvaluateCollision(const Collision& collision) {
    for (const ContactPoint& c : collision.contacts) {
        if (c.normal.y >= minGroundDotProduct) {
            groundContactCount += 1;
            contactNormal += c.normal;
        }
    }
}

// Removes the part of v along contactNormal, which must have length 1 for the result to lie in the
// plane.
Vector3 PlayerControl::ProjectOnContactPlane(const Vector3& v) const {
    return v - contactNormal * Vector3::Dot(v, contactNormal);
}

void PlayerControl::ClearState() {
    groundContactCount = 0;
    contactNormal = Vector3::zero;
}

void PlayerControl::ImmediatelyMoveSus() {
    if (!isSubSpeed) return;
    if (Input::GetKeyUp(KeyCode::A) || Input::GetKeyUp(KeyCode::D)) {
        playerInput.x = 0.0f;
        velocity.x = 0.0f;
    }
    if (Input::GetKeyUp(KeyCode::W) || Input::GetKeyUp(KeyCode::S)) {
        playerInput.y = 0.0f;
        velocity.z = 0.0f;
    }
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    using Tessor::PlayerControl;
    Class<PlayerControl>("Tessor.PlayerControl")
        .Constructible()
        .Field("maxSpeed", &PlayerControl::maxSpeed)
        .Field("shiftSpeed", &PlayerControl::shiftSpeed)
        .Field("maxAcceleration", &PlayerControl::maxAcceleration)
        .Field("jumpHeight", &PlayerControl::jumpHeight)
        .Field("maxAirJumps", &PlayerControl::maxAirJumps)
        .Field("maxGroundAngle", &PlayerControl::maxGroundAngle)
        .Field("isSubSpeed", &PlayerControl::isSubSpeed)
        .Field("isDebug", &PlayerControl::isDebug)
        .Field("velocity", &PlayerControl::velocity)
        .Field("desiredVelocity", &PlayerControl::desiredVelocity)
        .Field("playerInput", &PlayerControl::playerInput)
        .Field("playerRawInput", &PlayerControl::playerRawInput)
        .Field("contactNormal", &PlayerControl::contactNormal)
        .Field("desiredJump", &PlayerControl::desiredJump)
        .Field("body", &PlayerControl::body)
        .Field("jumpPhase", &PlayerControl::jumpPhase)
        .Field("groundContactCount", &PlayerControl::groundContactCount)
        .Field("minGroundDotProduct", &PlayerControl::minGroundDotProduct)
        .Field("turnSmotthVelocity", &PlayerControl::turnSmotthVelocity)
        .Field("smoothRotateTime", &PlayerControl::smoothRotateTime)
        .Field("playerCamera", &PlayerControl::playerCamera)
        .Method("SmoothMoveUpdate", &PlayerControl::SmoothMoveUpdate)
        .Method("ControlRotate", &PlayerControl::ControlRotate)
        .Method("SmoothMoveFixed", &PlayerControl::SmoothMoveFixed)
        .Method("Jump", &PlayerControl::Jump)
        .Method("ClearState", &PlayerControl::ClearState)
        .Method("ImmediatelyMoveSus", &PlayerControl::ImmediatelyMoveSus)
        .Method("OnValidate", &PlayerControl::OnValidate);
}
