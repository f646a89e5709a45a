/*
 * Simulates particles on the CPU and computes the box that encloses them. Attached systems sit in
 * one shared list, and a hook after Update calls Step on those whose object is active. Step starts
 * a pending system, then passes the scaled frame time to Advance, which ages and moves live
 * particles before emitting new ones through Emit, EmitBursts and EmitOne. Playback calls go
 * through Family, so they can reach child objects too. Each system draws from its own generator,
 * so with a fixed seed the order of the draws decides the result.
 */
#include "Engine/Render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include "Engine/Reflect/RttrClass.h"

#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Math/Quaternion.h"

namespace engine {
namespace {

// Holds plain pointers without owning them: OnAttached adds a system and the destructor takes it
// out. Being a function-local static, the list is built on first use.
std::vector<ParticleSystem*>& Systems() {
    static std::vector<ParticleSystem*> all;
    return all;
}

// The static flag keeps the hook to a single registration; a second one would advance the systems
// twice per frame.
void EnsureHook() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    PlayerLoop::AddHook(LoopStage::AfterUpdate, [] {
        float dt = Time::deltaTime();
        float udt = Time::unscaledDeltaTime();
        // Index loop: Step runs no user code, but stay safe if the list changes.
        auto& all = Systems();
        for (size_t i = 0; i < all.size(); ++i) {
            ParticleSystem* ps = all[i];
            SceneObject* go = ps->gameObject();
            if (!go || !go->activeInHierarchy() || ps->destroyRequested()) continue;
            ps->Step(ps->main().useUnscaledTime ? udt : dt);
        }
    });
}

// Unsigned arithmetic wraps, so overflow is well defined here. The counter starts from a fixed
// value, so seeds depend on the order in which systems first draw a number.
std::uint32_t NextAutoSeed() {
    static std::uint32_t counter = 0x9e3779b9u;
    counter = counter * 1664525u + 1013904223u;
    return counter;
}

// Longest step used by Simulate and prewarm. Frame steps are not split: Step passes its whole time
// to Advance.
constexpr float kSubStep = 1.0f / 60.0f;
const Vector3 kGravity(0.0f, -9.81f, 0.0f);

}  // namespace

ParticleSystem::~ParticleSystem() {
    auto& all = Systems();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// This is the live list, inactive and stopped systems included. Attaching or destroying a system
// changes it, so don't hold iterators across either.
const std::vector<ParticleSystem*>& ParticleSystem::All() { return Systems(); }

void ParticleSystem::OnAttached() {
    EnsureHook();
    // The search keeps a system from being listed, and so stepped, twice.
    if (std::find(Systems().begin(), Systems().end(), this) == Systems().end()) Systems().push_back(this);
}

void ParticleSystem::OnEngineEnable() {
    // Played at the next frame step, so values set right after AddComponent count.
    if (state_ == State::Stopped) awakePlayPending_ = true;
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren || !gameObject()) return {this};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

// Seeds on the first draw and not again, so changing randomSeed or useAutoRandomSeed later has no
// effect. A fixed sequence needs useAutoRandomSeed off and a nonzero randomSeed.
float ParticleSystem::Rand01() {
    if (!seeded_) {
        rng_.seed(useAutoRandomSeed || randomSeed == 0 ? NextAutoSeed() : randomSeed);
        seeded_ = true;
    }
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) ps->PlaySelf();
}

// Does nothing while playing and just resumes when paused, keeping clock, delay and burst counts.
// From stopped it resets all of these, but particles still alive stay, and the generator runs on
// without a new seed.
void ParticleSystem::PlaySelf() {
    // An explicit Play replaces the pending automatic start, along with its prewarm.
    awakePlayPending_ = false;
    if (state_ == State::Playing) return;
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    state_ = State::Playing;
    emitting_ = true;
    time_ = 0.0f;
    delayLeft_ = main_.startDelay.Evaluate(Rand01());
    emitAccumulator_ = 0.0;
    totalEmitted_ = 0;
    burstCyclesDone_.assign(emission_.bursts.size(), 0);
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* ps : Family(withChildren)) ps->StopSelf(behavior);
}

// With StopEmitting the remaining particles live on, as Advance still ages them in the Stopped
// state. Clearing the pending flag lets a Stop right after AddComponent prevent the automatic
// start.
void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
    awakePlayPending_ = false;
    state_ = State::Stopped;
    emitting_ = false;
    time_ = 0.0f;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) {
        ps->awakePlayPending_ = false;
        // A stopped system is left alone, so its leftover particles keep moving.
        if (ps->state_ == State::Playing) ps->state_ = State::Paused;
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) ps->particles_.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    // Family is not const, hence the cast; the check below only reads.
    auto family = const_cast<ParticleSystem*>(this)->Family(withChildren);
    return std::any_of(family.begin(), family.end(), [](ParticleSystem* ps) {
        return ps->state_ != State::Stopped || !ps->particles_.empty();
    });
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    for (ParticleSystem* ps : Family(withChildren)) {
        if (restart) {
            ps->particles_.clear();
            // PlaySelf resets the clock only from Stopped; from Playing or Paused it would carry
            // on where it was.
            ps->state_ = State::Stopped;
            ps->PlaySelf();
        } else if (ps->state_ != State::Playing) {
            ps->state_ = State::Playing;
        }
        // A t of 0.04 runs as two steps of 1/60 and a last one of about 0.0067. simulationSpeed is
        // not applied here, so t is in the system's own time.
        for (float left = t; left > 0.0f; left -= kSubStep) ps->Advance(std::min(left, kSubStep));
        // Left paused so the frame hook doesn't move the result on; Play resumes from here. A
        // system that finished on the way stays Stopped.
        if (ps->state_ == State::Playing) ps->state_ = State::Paused;
    }
}

void ParticleSystem::Emit(int count) {
    // No more tries than the room left: a count of two billion fills the system at once.
    const int room = main_.maxParticles - static_cast<int>(particles_.size());
    // Room is negative if maxParticles was lowered below the live count, so it is floored at 0.
    // With 990 of 1000 alive, a request for 50 emits 10.
    count = std::min(count, std::max(room, 0));
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Step(float dt) {
    if (awakePlayPending_) {
        awakePlayPending_ = false;
        if (main_.playOnAwake) {
            PlaySelf();
            if (main_.prewarm && main_.loop) {
                // Runs one full duration in substeps before the first visible frame, about 300 of
                // them for 5 seconds. Any start delay is used up within that time.
                for (float left = main_.duration; left > 0.0f; left -= kSubStep)
                    Advance(std::min(left, kSubStep));
            }
        }
    }
    Advance(dt * main_.simulationSpeed);
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= main_.maxParticles) return;
    Vector3 pos, dir(0, 0, 1);
    if (shape_.enabled) {
        // All three are drawn for every shape, even where one goes unused, so the shape type
        // doesn't shift the later draws of a seeded system.
        float r1 = Rand01(), r2 = Rand01(), r3 = Rand01();
        switch (shape_.shapeType) {
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere: {
                // A uniform z with a uniform angle spreads directions evenly over the sphere,
                // without crowding at the poles.
                float z = 2.0f * r1 - 1.0f, phi = 2.0f * Mathf::PI * r2;
                float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
                dir = Vector3(s * std::cos(phi), s * std::sin(phi), z);
                if (shape_.shapeType == ParticleSystemShapeType::Hemisphere && dir.z < 0) dir.z = -dir.z;
                // The cube root fills the volume evenly: r3 = 0.125 gives half the radius, and
                // that inner ball holds an eighth of the volume.
                pos = dir * (shape_.radius * std::cbrt(r3));
                break;
            }
            case ParticleSystemShapeType::Box:
                pos = Vector3((r1 - 0.5f) * shape_.boxSize.x, (r2 - 0.5f) * shape_.boxSize.y,
                              (r3 - 0.5f) * shape_.boxSize.z);
                break;
            case ParticleSystemShapeType::Circle: {
                // The square root fills the disc evenly by area: r2 = 0.25 lands at half the
                // radius.
                float phi = shape_.arc * Mathf::Deg2Rad * r1, f = std::sqrt(r2);
                dir = Vector3(std::cos(phi), std::sin(phi), 0);
                pos = dir * (shape_.radius * f);
                break;
            }
            case ParticleSystemShapeType::Cone: {
                float phi = shape_.arc * Mathf::Deg2Rad * r1, f = std::sqrt(r2);
                // Tilt grows with distance from the axis. At 25 degrees, a particle at half the
                // radius leans 12.5 degrees and one at the centre goes straight along z.
                float tilt = shape_.angle * Mathf::Deg2Rad * f;
                pos = Vector3(std::cos(phi), std::sin(phi), 0) * (shape_.radius * f);
                dir = Vector3(std::cos(phi) * std::sin(tilt), std::sin(phi) * std::sin(tilt), std::cos(tilt));
                break;
            }
        }
        Quaternion rot = Quaternion::Euler(shape_.rotation);
        // Scale comes before rotation, so it acts along the shape's own axes. The direction is
        // rotated but not scaled.
        pos = rot * Vector3::Scale(pos, shape_.scale) + shape_.position;
        dir = (rot * dir).normalized();
    }
    Particle p;
    // The floor keeps Advance from dividing the age by zero.
    p.startLifetime = std::max(1e-4f, main_.startLifetime.Evaluate(Rand01()));
    p.startSize = p.size = main_.startSize.Evaluate(Rand01());
    p.startColor = p.color = main_.startColor.Evaluate(Rand01());
    p.rotation = main_.startRotation.Evaluate(Rand01());
    p.randomSeed = static_cast<std::uint32_t>(Rand01() * 4294967295.0f);
    float speed = main_.startSpeed.Evaluate(Rand01());
    Transform* t = transform();
    // World particles take the object's transform once, at birth, and don't follow it afterwards.
    // Local ones stay in object space and are transformed when bounds are computed.
    if (main_.simulationSpace == ParticleSystemSimulationSpace::World && t) {
        p.position = t->TransformPoint(pos);
        p.velocity = t->TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
    ++totalEmitted_;
}

// Fires the burst cycles that fall in from <= time < to. A burst at 1.0 with interval 0.5 and
// three cycles fires at 1.0, 1.5 and 2.0.
void ParticleSystem::EmitBursts(float from, float to) {
    // The burst list may change during play; resizing keeps the counts of the entries that remain.
    burstCyclesDone_.resize(emission_.bursts.size(), 0);
    for (size_t i = 0; i < emission_.bursts.size(); ++i) {
        const Burst& b = emission_.bursts[i];
        int& done = burstCyclesDone_[i];
        while (b.cycleCount == 0 || done < b.cycleCount) {
            // The interval floor makes time advance even for an interval of 0, so an unlimited
            // burst still reaches the break below.
            float at = b.time + static_cast<float>(done) * std::max(b.repeatInterval, 1e-4f);
            if (at >= to || at > main_.duration) break;
            // Counted before the checks below, so a cycle that is already past or fails its
            // probability is used up, not retried.
            ++done;
            if (at < from) continue;
            if (b.probability < 1.0f && Rand01() > b.probability) continue;
            // Drawn in 64 bits: the counts may span the whole int range.
            const int64_t lo = std::min(b.minCount, b.maxCount), hi = std::max(b.minCount, b.maxCount);
            const double span = static_cast<double>(hi - lo + 1);
            // Counts 10 to 20 give a span of 11, so a draw of 0.5 yields 15. The cap covers a draw
            // of exactly 1.
            const int64_t n = std::min<int64_t>(hi, lo + static_cast<int64_t>(Rand01() * span));
            if (n > 0) Emit(static_cast<int>(n));
        }
    }
}

void ParticleSystem::Advance(float dt) {
    if (state_ == State::Paused || dt <= 0.0f) return;

    // Existing particles age and move first; particles born in this step start at age 0.
    Vector3 g = kGravity * main_.gravityModifier;
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity is updated before position, so the move already includes this step's gravity.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        float life = Mathf::Clamp01(p.age / p.startLifetime);
        // Computed from startSize, not the last size, so factors don't compound: start size 2,
        // factors 1 to 0, a quarter through life gives 1.5.
        p.size = p.startSize * (sizeOverLifetime_.enabled ? Mathf::Lerp(sizeOverLifetime_.startMultiplier,
                                                                        sizeOverLifetime_.endMultiplier, life)
                                                          : 1.0f);
        p.color = colorOverLifetime_.enabled ? p.startColor * Color::Lerp(colorOverLifetime_.startColor,
                                                                          colorOverLifetime_.endColor, life)
                                             : p.startColor;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.startLifetime; }),
                     particles_.end());

    if (state_ != State::Playing) return;
    float d = dt;
    if (delayLeft_ > 0.0f) {
        // The part of the step left after the delay still counts: with 0.04 of delay left, a 0.1
        // step runs the clock for 0.06.
        float used = std::min(delayLeft_, d);
        delayLeft_ -= used;
        d -= used;
    }
    auto emitFor = [&](float from, float to) {
        if (emission_.enabled) {
            // Fractions carry over between steps: a rate of 10 adds about 0.167 per 1/60 step, so
            // one particle appears every sixth. The 1e-4 absorbs sums that round to just under a
            // whole number.
            emitAccumulator_ += static_cast<double>(emission_.rateOverTime.Evaluate(Rand01())) * (to - from);
            int n = static_cast<int>(std::floor(emitAccumulator_ + 1e-4));
            if (n > 0) {
                emitAccumulator_ -= n;
                Emit(n);
            }
            EmitBursts(from, to);
        }
    };
    // The floor lets the loop below use up time even when the duration is 0.
    const float duration = std::max(main_.duration, 1e-3f);
    while (emitting_ && d > 0.0f) {
        float end = time_ + d;
        if (end < duration) {
            emitFor(time_, end);
            time_ = end;
            break;
        }
        // The window's end is exclusive, so it is nudged past the end to let a burst at 5 fire in
        // a 5 second cycle.
        emitFor(time_, duration + 1e-6f);
        // The rest of the step goes to the next cycle: from 4.95, a 0.1 step emits up to 5, wraps,
        // then covers 0 to 0.05.
        d = end - duration;
        if (main_.loop) {
            time_ = 0.0f;
            // Without this reset, bursts would fire in the first cycle only.
            burstCyclesDone_.assign(emission_.bursts.size(), 0);
        } else {
            time_ = duration;
            emitting_ = false;
        }
    }
    if (!emitting_ && delayLeft_ <= 0.0f && particles_.empty()) state_ = State::Stopped;
}

Bounds ParticleSystemRenderer::bounds() const {
    auto* ps = GetComponent<ParticleSystem>();
    Transform* t = transform();
    // With nothing to enclose, the result is a zero-size box at the object's position.
    if (!ps || ps->particles().empty()) return Bounds(t ? t->position() : Vector3::zero, Vector3::zero);
    bool local = ps->main().simulationSpace == ParticleSystemSimulationSpace::Local && t;
    Bounds b;
    bool first = true;
    for (auto& p : ps->particles()) {
        Vector3 w = local ? t->TransformPoint(p.position) : p.position;
        Bounds pb(w, Vector3(p.size, p.size, p.size));
        // The first box replaces b; growing the default one would also take in whatever it covers.
        if (first)
            b = pb;
        else
            b.Encapsulate(pb);
        first = false;
    }
    return b;
}

}  // namespace engine

// The module members are private; RTTR_REGISTRATION_FRIEND in the class lets this block name them.
RTTR_REGISTRATION {
    using namespace engine;
    using PS = ParticleSystem;
    engine::reflect::RttrClass<MinMaxCurve>("MinMaxCurve")
        .constructor<>()
        .property("constantMin", &MinMaxCurve::constantMin)
        .property("constantMax", &MinMaxCurve::constantMax);
    engine::reflect::RttrClass<MinMaxGradient>("MinMaxGradient")
        .constructor<>()
        .property("colorMin", &MinMaxGradient::colorMin)
        .property("colorMax", &MinMaxGradient::colorMax);
    engine::reflect::RttrClass<PS::MainModule>("ParticleSystem.MainModule")
        .constructor<>()
        .property("duration", &PS::MainModule::duration)
        .property("loop", &PS::MainModule::loop)
        .property("prewarm", &PS::MainModule::prewarm)
        .property("startDelay", &PS::MainModule::startDelay)
        .property("startLifetime", &PS::MainModule::startLifetime)
        .property("startSpeed", &PS::MainModule::startSpeed)
        .property("startSize", &PS::MainModule::startSize)
        .property("startRotation", &PS::MainModule::startRotation)
        .property("startColor", &PS::MainModule::startColor)
        .property("gravityModifier", &PS::MainModule::gravityModifier)
        .property("simulationSpace", &PS::MainModule::simulationSpace)
        .property("simulationSpeed", &PS::MainModule::simulationSpeed)
        .property("playOnAwake", &PS::MainModule::playOnAwake)
        .property("maxParticles", &PS::MainModule::maxParticles);
    engine::reflect::RttrClass<PS::Burst>("ParticleSystem.Burst")
        .constructor<>()
        .property("time", &PS::Burst::time)
        .property("minCount", &PS::Burst::minCount)
        .property("maxCount", &PS::Burst::maxCount)
        .property("cycleCount", &PS::Burst::cycleCount)
        .property("repeatInterval", &PS::Burst::repeatInterval)
        .property("probability", &PS::Burst::probability);
    engine::reflect::RttrClass<PS::EmissionModule>("ParticleSystem.EmissionModule")
        .constructor<>()
        .property("enabled", &PS::EmissionModule::enabled)
        .property("rateOverTime", &PS::EmissionModule::rateOverTime)
        .property("bursts", &PS::EmissionModule::bursts);
    engine::reflect::RttrClass<PS::ShapeModule>("ParticleSystem.ShapeModule")
        .constructor<>()
        .property("enabled", &PS::ShapeModule::enabled)
        .property("shapeType", &PS::ShapeModule::shapeType)
        .property("angle", &PS::ShapeModule::angle)
        .property("radius", &PS::ShapeModule::radius)
        .property("arc", &PS::ShapeModule::arc)
        .property("position", &PS::ShapeModule::position)
        .property("rotation", &PS::ShapeModule::rotation)
        .property("scale", &PS::ShapeModule::scale)
        .property("boxSize", &PS::ShapeModule::boxSize);
    rttr::registration::enumeration<ParticleSystemSimulationSpace>("ParticleSystemSimulationSpace")(
        rttr::value("Local", ParticleSystemSimulationSpace::Local),
        rttr::value("World", ParticleSystemSimulationSpace::World));
    rttr::registration::enumeration<ParticleSystemShapeType>("ParticleSystemShapeType")(
        rttr::value("Sphere", ParticleSystemShapeType::Sphere),
        rttr::value("Hemisphere", ParticleSystemShapeType::Hemisphere),
        rttr::value("Cone", ParticleSystemShapeType::Cone), rttr::value("Box", ParticleSystemShapeType::Box),
        rttr::value("Circle", ParticleSystemShapeType::Circle));
    engine::reflect::RttrClass<ParticleSystem>("ParticleSystem")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("main", &PS::main_)
        .property("emission", &PS::emission_)
        .property("shape", &PS::shape_)
        .property_readonly("isPlaying", &ParticleSystem::isPlaying)
        .property_readonly("particleCount", &ParticleSystem::particleCount)
        .property("randomSeed", &ParticleSystem::randomSeed)
        .property("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed);
    engine::reflect::RttrClass<ParticleSystemRenderer>("ParticleSystemRenderer")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("lengthScale", &ParticleSystemRenderer::lengthScale)
        .property("velocityScale", &ParticleSystemRenderer::velocityScale)
        .property("maxParticleSize", &ParticleSystemRenderer::maxParticleSize);
}
