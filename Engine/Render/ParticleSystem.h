#pragma once
// CPU particle system. Systems are advanced once per frame in game time (after
// Update); the ParticleSystemRenderer on the same object tells the GL backend
// how to draw the particles (camera-facing billboards of their size and colour).
//
// Playback: Play starts (or resumes) the system; after startDelay, the system
// clock runs from 0 to duration, emitting at emission.rateOverTime and at the
// bursts' times. A looping system wraps its clock and keeps emitting; a
// non-looping one stops emitting at the end of its duration and stops by itself
// once its last particle died (so after startDelay + duration + startLifetime).
#include <cstdint>
#include <random>
#include <vector>
#include "Engine/Reflect/RegistrationFriend.h"

#include "Engine/Core/Component.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Render/Renderer.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemShapeType { Sphere = 0, Hemisphere = 2, Cone = 4, Box = 5, Circle = 10 };
enum class ParticleSystemRenderMode {
    Billboard = 0,
    Stretch = 1,
    HorizontalBillboard = 2,
    VerticalBillboard = 3
};

// A value picked between two constants (equal constants: a constant).
struct MinMaxCurve {
    float constantMin = 0.0f;
    float constantMax = 0.0f;
    MinMaxCurve() = default;
    MinMaxCurve(float c) : constantMin(c), constantMax(c) {}
    MinMaxCurve(float min, float max) : constantMin(min), constantMax(max) {}
    float constant() const { return constantMax; }
    // rand01 in 0..1.
    float Evaluate(float rand01) const { return constantMin + (constantMax - constantMin) * rand01; }
};

// A colour, or a range of colours, of particles.
struct MinMaxGradient {
    Color colorMin = Color::white;
    Color colorMax = Color::white;
    MinMaxGradient() = default;
    MinMaxGradient(const Color& c) : colorMin(c), colorMax(c) {}
    MinMaxGradient(const Color& a, const Color& b) : colorMin(a), colorMax(b) {}
    Color color() const { return colorMax; }
    Color Evaluate(float rand01) const { return Color::Lerp(colorMin, colorMax, rand01); }
};

// One live particle.
struct Particle {
    Vector3 position;  // in the system's simulation space
    Vector3 velocity;
    float age = 0.0f;
    float startLifetime = 1.0f;
    float startSize = 1.0f;
    float size = 1.0f;
    Color startColor = Color::white;
    Color color = Color::white;
    float rotation = 0.0f;  // degrees about the view axis
    std::uint32_t randomSeed = 0;
    float remainingLifetime() const { return startLifetime - age; }
};

// A particle system simulated on the CPU.
class ParticleSystem : public Component {
    RTTR_ENABLE(Component)
public:
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        bool prewarm = false;
        MinMaxCurve startDelay{0.0f};
        MinMaxCurve startLifetime{5.0f};
        MinMaxCurve startSpeed{5.0f};
        MinMaxCurve startSize{1.0f};
        MinMaxCurve startRotation{0.0f};
        MinMaxGradient startColor{Color::white};
        float gravityModifier = 0.0f;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        float simulationSpeed = 1.0f;
        bool useUnscaledTime = false;
        bool playOnAwake = true;
        int maxParticles = 1000;

        float startDelayMultiplier() const { return startDelay.constant(); }
        float startLifetimeMultiplier() const { return startLifetime.constant(); }
        float startSpeedMultiplier() const { return startSpeed.constant(); }
        float startSizeMultiplier() const { return startSize.constant(); }
    };
    struct Burst {
        float time = 0.0f;
        int minCount = 30;
        int maxCount = 30;
        int cycleCount = 1;  // 0 = every repeatInterval, forever
        float repeatInterval = 0.01f;
        float probability = 1.0f;
        Burst() = default;
        Burst(float t, int count) : time(t), minCount(count), maxCount(count) {}
        Burst(float t, int minC, int maxC, int cycles, float interval)
            : time(t), minCount(minC), maxCount(maxC), cycleCount(cycles), repeatInterval(interval) {}
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime{10.0f};
        MinMaxCurve rateOverDistance{0.0f};
        std::vector<Burst> bursts;
        float rateOverTimeMultiplier() const { return rateOverTime.constant(); }
        int burstCount() const { return static_cast<int>(bursts.size()); }
        void SetBursts(const std::vector<Burst>& b) { bursts = b; }
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float angle = 25.0f;  // cone half-angle, degrees
        float radius = 1.0f;
        float arc = 360.0f;
        Vector3 position;
        Vector3 rotation;  // Euler degrees
        Vector3 scale{1.0f, 1.0f, 1.0f};
        Vector3 boxSize{1.0f, 1.0f, 1.0f};
    };
    // Size and colour over each particle's life: linear from start to end factors.
    struct SizeOverLifetimeModule {
        bool enabled = false;
        float startMultiplier = 1.0f;
        float endMultiplier = 0.0f;
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Color startColor = Color::white;
        Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    };

    ParticleSystem() = default;
    ~ParticleSystem() override;

    MainModule& main() { return main_; }
    const MainModule& main() const { return main_; }
    EmissionModule& emission() { return emission_; }
    const EmissionModule& emission() const { return emission_; }
    ShapeModule& shape() { return shape_; }
    const ShapeModule& shape() const { return shape_; }
    SizeOverLifetimeModule& sizeOverLifetime() { return sizeOverLifetime_; }
    ColorOverLifetimeModule& colorOverLifetime() { return colorOverLifetime_; }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Removes all particles (playback state unchanged).
    void Clear(bool withChildren = true);
    // Emits `count` particles now (even when stopped).
    void Emit(int count);
    // Advances by `t` seconds (restart: from the beginning, as Play would).
    void Simulate(float t, bool withChildren = true, bool restart = true);
    // True while alive: playing, or stopped but with particles left.
    bool IsAlive(bool withChildren = true) const;

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    // Not playing or paused and no particle left.
    bool isStopped() const { return state_ == State::Stopped && particles_.empty(); }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // The system clock: seconds into the current cycle (0..duration).
    float time() const { return time_; }
    void set_time(float t) { time_ = t; }
    // Particles ever emitted since the last Play from stopped (for diagnostics and tests).
    int totalEmitted() const { return totalEmitted_; }

    const std::vector<Particle>& particles() const { return particles_; }
    int GetParticles(std::vector<Particle>& out) const {
        out = particles_;
        return particleCount();
    }
    void SetParticles(const std::vector<Particle>& p) { particles_ = p; }

    std::uint32_t randomSeed = 0;  // 0: a seed of its own per system
    bool useAutoRandomSeed = true;

    // Advances this system by one frame step (called by the frame loop).
    void Step(float dt);
    // Every system on an active object, in creation order.
    static const std::vector<ParticleSystem*>& All();

    void OnAttached() override;
    void OnEngineEnable() override;

private:
    RTTR_REGISTRATION_FRIEND
    enum class State { Stopped, Playing, Paused };
    void PlaySelf();
    void StopSelf(ParticleSystemStopBehavior behavior);
    void Advance(float dt);
    void EmitOne();
    float Rand01();
    void EmitBursts(float from, float to);
    std::vector<ParticleSystem*> Family(bool withChildren);

    MainModule main_;
    EmissionModule emission_;
    ShapeModule shape_;
    SizeOverLifetimeModule sizeOverLifetime_;
    ColorOverLifetimeModule colorOverLifetime_;
    std::vector<Particle> particles_;
    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    double emitAccumulator_ = 0.0;
    int totalEmitted_ = 0;
    std::vector<int> burstCyclesDone_;
    std::mt19937 rng_;
    bool seeded_ = false;
    bool awakePlayPending_ = false;
};

// Draws its object's particles as billboards.
class ParticleSystemRenderer : public Renderer {
    RTTR_ENABLE(Renderer)
public:
    ParticleSystemRenderer() = default;
    Bounds bounds() const override;

    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    float minParticleSize = 0.0f;
    float maxParticleSize = 0.5f;  // fraction of the view height
};

}  // namespace engine
