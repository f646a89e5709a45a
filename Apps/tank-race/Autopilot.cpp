#include "Apps/tank-race/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/ScriptedInput.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Spline/SplinePath.h"
#include "Game/Conveyor.h"
#include "Game/Mine.h"
#include "Game/TankWheel.h"
#include "Game/Terminus.h"
#include "Game/Tornado.h"
#include "Game/WaterItem.h"

using namespace engine;

namespace {
Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }
}  // namespace

Autopilot::Autopilot(AutopilotSettings settings) : settings_(settings), input_(ScriptedInput::Install()) {}

Autopilot::~Autopilot() { Input::RemoveSource(input_.get()); }

// Rebuilds the hazard list from scratch, so a second call keeps no boxes of pieces that are gone.
// The first conveyor found gives the speed used for any conveyor.
void Autopilot::Look() {
    looked_ = true;
    tank_ = SceneObject::FindObjectOfType<TankWheel>();
    path_ = SceneObject::FindObjectOfType<SplinePath>();
    finish_ = SceneObject::FindObjectOfType<Terminus>();
    hazards_.clear();
    auto add = [this](Behaviour* piece) {
        for (Collider* c : piece->GetComponents<Collider>()) {
            Bounds b = c->bounds();
            Vector3 grow(settings_.clearance, 0.0f, settings_.clearance);
            hazards_.push_back({b.min() - grow, b.max() + grow});
        }
    };
    for (Mine* m : SceneObject::FindObjectsOfType<Mine>()) add(m);
    for (WaterItem* w : SceneObject::FindObjectsOfType<WaterItem>()) add(w);
    auto conveyors = SceneObject::FindObjectsOfType<Conveyor>();
    conveyorSpeed_ = conveyors.empty() ? 0.0f : conveyors.front()->speed;
    // Sums the straight distances between neighbouring control points. It stays 0 without a path
    // or with fewer than two points, a case AimPoint allows for.
    pathLength_ = 0.0;
    if (SplinePath* path = path_.TryGet())
        for (int i = 0; i + 1 < path->pointCount(); ++i)
            pathLength_ += Vector3::Distance(path->ControlPointWorld(i), path->ControlPointWorld(i + 1));
}

Vector3 Autopilot::AimPoint(const Vector3& p) const {
    SplinePath* path = path_.get();
    double t = path->Project(p);
    double ahead = pathLength_ > 0.0 ? settings_.lookAhead / pathLength_ : 0.05;
    return path->Evaluate(std::min(1.0, t + ahead));
}

// The shot drives the tank against the turret's forward direction, and upward. The force mode
// decides what that does to the velocity: a push of 10 on a mass of 2 gives 5 as an Impulse, and 5
// times the fixed step as a Force.
Vector3 Autopilot::ShotDeltaV(const TankWheel& tank) const {
    Vector3 shot = Vector3::up * tank.heightForce - tank.tankUp->forward() * tank.force;
    Rigidbody* rb = tank.body();
    float mass = rb ? rb->mass() : 1.0f;
    float dt = Time::fixedDeltaTime();
    switch (tank.forceMode) {
        case ForceMode::VelocityChange:
            return shot;
        case ForceMode::Impulse:
            return shot / mass;
        case ForceMode::Acceleration:
            return shot * dt;
        case ForceMode::Force:
            return shot * (dt / mass);
    }
    return shot;
}

bool Autopilot::HitsHazard(Vector3 p, Vector3 v) const {
    auto inside = [](const Vector3& q, const Hazard& h) {
        return q.x >= h.min.x && q.x <= h.max.x && q.z >= h.min.z && q.z <= h.max.z;
    };
    // The slide's points, every `step` seconds up to the horizon, and the box
    // around them: a fixed hazard outside that box holds none of them.
    std::vector<SlidePoint>& slide = slide_;
    slide.clear();
    const float step = 0.05f;
    Hazard around{p, p};
    bool boxed = true;  // false when a point is not finite: every hazard is tested then
    for (float t = 0.0f; t <= settings_.horizon; t += step) {
        slide.push_back({p, t});
        boxed = boxed && std::isfinite(p.x) && std::isfinite(p.z);
        around.min = Vector3::Min(around.min, p);
        around.max = Vector3::Max(around.max, p);
        p += v * step;
        v *= 1.0f - 0.35f * step;  // rolling and air drag, roughly (kept low: better early than wet)
    }
    for (const Hazard& h : hazards_) {
        if (boxed && (h.max.x < around.min.x || h.min.x > around.max.x || h.max.z < around.min.z ||
                      h.min.z > around.max.z))
            continue;
        for (const SlidePoint& s : slide)
            if (inside(s.p, h)) return true;
    }
    // Tornadoes move (and fling a tank into whatever lies beside the line): each
    // goes on at the speed it had over the last frame, with more room around it.
    for (const SlidePoint& s : slide)
        for (const Mover& m : movers_) {
            Vector3 shift = m.velocity * s.t;
            if (inside(s.p, Hazard{m.box.min + shift, m.box.max + shift})) return true;
        }
    return false;
}

void Autopilot::TrackMovers() {
    float dt = Time::deltaTime();
    std::vector<Mover> now;
    // The tornadoes FindObjectsOfType<Tornado>() would give: the kept list,
    // made again once any object was made, filtered as it filters.
    if (tornadoesScannedAt_ != Object::NextInstanceID()) {
        tornadoesScannedAt_ = Object::NextInstanceID();
        tornadoes_.clear();
        for (Tornado* t : SceneObject::FindObjectsOfType<Tornado>(true)) tornadoes_.emplace_back(t);
    }
    for (const Ref<Tornado>& ref : tornadoes_) {
        Tornado* t = ref.TryGet();
        if (!t || t->destroyRequested() || !t->enabled() || !t->gameObject()->activeInHierarchy()) continue;
        for (Collider* c : t->GetComponents<Collider>()) {
            Bounds b = c->bounds();
            Vector3 grow(settings_.clearance * 1.5f, 0.0f, settings_.clearance * 1.5f);
            // The box grows equally on both sides, so its middle is still the collider's centre. A
            // centre that moved 0.1 units in 0.02 s gives 5 units per second; a collider with no
            // box from the last call keeps velocity zero.
            Mover m{{b.min() - grow, b.max() + grow}, Vector3::zero, c->GetInstanceID()};
            for (const Mover& before : movers_)
                if (before.id == m.id && dt > 0.0f)
                    m.velocity = Flat(b.center - (before.box.min + before.box.max) * 0.5f) / dt;
            now.push_back(m);
        }
    }
    // Replaced last, because the loop above still reads the previous boxes.
    movers_ = std::move(now);
}

void Autopilot::AfterFrame() {
    if (!looked_ || tank_.IsNull() || path_.IsNull()) Look();
    // Must run before the early returns: the shift is divided by a single frame's time, so skipped
    // frames would make a tornado look too fast.
    TrackMovers();
    TankWheel* tank = tank_.TryGet();
    SplinePath* path = path_.TryGet();
    if (!tank || !path || tank->isDead || !tank->isOperation || !tank->isFire || tank->tankUp.IsNull())
        return;
    // Across the line: the pilot's job is done.
    if (Terminus* finish = finish_.TryGet(); finish && finish->isScuess) return;
    // Never two taps within one fire period, whatever the fire clock says.
    double now = Time::time();
    if (now - lastTap_ < tank->forwardCD) return;
    Rigidbody* rb = tank->body();
    if (!rb) return;
    Vector3 p = tank->transform()->position();
    Vector3 v = Flat(rb->velocity());
    // A conveyor moves the tank itself, not its body's velocity.
    if (tank->isConveyor && v.z <= 0.5f) v.z -= conveyorSpeed_;
    Vector3 dv = Flat(ShotDeltaV(*tank));
    Vector3 after = v + dv;

    Vector3 toAim = Flat(AimPoint(p) - p);
    Vector3 wanted = toAim.magnitude() > 1e-3f ? toAim.normalized() * settings_.cruiseSpeed : Vector3::zero;
    // How much closer the shot brings the velocity to the wanted one. Along one line, with 5
    // wanted, 1 now and 4 after, the error falls from 4 to 1: a gain of 3, enough for the default
    // minimum of 1.5.
    float gain = (wanted - v).magnitude() - (wanted - after).magnitude();

    // Stuck (against a piece, or turned): any shot toward the aim that is safe.
    if (Vector3::Distance(p, progressAt_) > 2.0f) {
        progressAt_ = p;
        progressTime_ = now;
    }
    bool stuck = now - progressTime_ > 3.0;
    bool dangerNow = HitsHazard(p, v);
    bool dangerAfter = HitsHazard(p, after);
    bool fire = false;
    if (dangerNow)
        fire = !dangerAfter;  // any shot that clears the hazard
    else
        fire = !dangerAfter && gain >= (stuck ? 0.2f : settings_.minGain);
    if (!fire) return;
    input_->Tap(Vector2(Screen::width() * 0.5f, Screen::height() * 0.5f));
    lastTap_ = now;
    ++taps_;
}
