/*
 * Drives a rival by recoil-like hops: each frame it turns the turret, finds the next path point
 * and fires once that point lies close enough behind the turret. TestRun or Run sets isRun, which
 * lets Update work, while isStart separately permits the shot itself. Death and Stop both clear
 * isRun and so end the driving.
 */
#include "Game/TankAI.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Audio/AudioMa.h"

using namespace engine;

void TankAI::Awake() {
    curAngle = maxAngle;
    rigidBody = GetComponent<Rigidbody>();
}

void TankAI::Update() {
    if (!isRun || isDead) return;
    if (!cs) {
        // Logged once, as Update comes back here every frame while the path is unset.
        if (!pathWarned_) Log::Error("TankAI: cs (the race path) is not set on " + gameObject()->name());
        pathWarned_ = true;
        return;
    }
    if (isTankUpRot) TurnTurret();
    Vector3 p = transform()->position();
    Vector3 t = NextPoint();
    // Each time the clock reports true, a new period of at least half a second is drawn.
    if (AdvanceFireClock()) forwardCD = Random::Range(0.5f, maxCD);
    ClampHeight(luanchPos);
    // Brings the direction to the path point into the turret's own frame, so a is the angle from
    // the turret's forward: 0 ahead, 180 or -180 behind.
    Vector3 d = Quaternion::Inverse(tankUp->rotation()) * (t - p);
    float a = std::atan2(d.x, d.z) * 57.29578f;
    // Measures how far the point is from straight behind. With a at -170 the result is 10, which
    // fires in a window of 15; with a at 90 it is 90 and does not.
    if (180.0f - std::fabs(a) <= curAngle && isFire) {
        curAngle = Random::Range(0.0f, maxAngle);
        // Keeps the new window from getting too narrow to hit: a draw of 2 becomes 5, even when
        // maxAngle is smaller.
        if (curAngle < 5.0f) curAngle = 5.0f;
        if (isStart) {
            Move();
            Tessor::AudioMa::PlayAudio("Audio/3", false, 0.0f);
        }
    }
}

void TankAI::Run() { isRun = true; }

// Invoke finds Run by its name, so the string must match the registered method. A delayStart of 3
// gives 0, 1 or 2 seconds.
void TankAI::TestRun() { Invoke("Run", static_cast<float>(Random::Range(0, delayStart))); }

Vector3 TankAI::NextPoint() const {
    // Needs cs to be set; Update checks it before calling.
    const SplinePath* path = cs.get();
    int seg = path->SegmentAt(path->Project(transform()->position()));
    int next = path->NextSegment(seg);
    // A negative next means that no segment follows, so the start of the current one is used.
    return path->SegmentStart(next >= 0 ? next : seg);
}

void TankAI::Move() {
    rigidBody->AddForce(ShotVector(), ForceMode::Acceleration);
    isFire = false;
    // Stored at the moment of the shot, as Update clamps the height against it.
    luanchPos = transform()->position();
    SpawnCannonFX();
}

void TankAI::Death() {
    if (isDead) return;
    isRun = false;
    isDead = true;
    // A kinematic body no longer answers to forces, so the dead tank stays where it is.
    if (auto* body = GetComponent<Rigidbody>()) body->set_isKinematic(true);
}

// Leaves the Rigidbody alone, so a stopped tank can still roll on.
void TankAI::Stop() {
    isRun = false;
    isDead = false;
}

RTTR_REGISTRATION {
    using namespace engine::reflect;
    // `luanchPos` of this class is run-time state; the registered name stays BaseTank's.
    Class<TankAI>("TankAI")
        .Constructible()
        .Field("isStart", &TankAI::isStart)
        .Field("cs", &TankAI::cs)
        .Field("isTankUpRot", &TankAI::isTankUpRot)
        .Field("maxAngle", &TankAI::maxAngle)
        .Field("curAngle", &TankAI::curAngle)
        .Field("maxCD", &TankAI::maxCD)
        .Field("delayStart", &TankAI::delayStart)
        .Field("isRun", &TankAI::isRun)
        .Method("Run", &TankAI::Run)
        .Method("TestRun", &TankAI::TestRun)
        .Method("Move", &TankAI::Move);
}
