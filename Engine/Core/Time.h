#pragma once
// Frame and physics-step timing. The frame loop writes it; everyone reads it.
// The clocks add up frame steps in double precision (a float sum drifts by
// seconds within an hour); the float getters round the precise value.

namespace engine {

// Frame and physics-step timing.
class Time {
public:
    // Scaled frame step (the fixed step inside FixedUpdate).
    static float deltaTime();
    static float unscaledDeltaTime();
    static float smoothDeltaTime();
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void set_fixedDeltaTime(float v);
    static float fixedUnscaledDeltaTime() { return fixedDeltaTime_; }
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static void set_maximumDeltaTime(float v) { maximumDeltaTime_ = v; }
    // Game time since start (the fixed time inside FixedUpdate).
    static float time() { return static_cast<float>(timeAsDouble()); }
    static double timeAsDouble() { return inFixedStep_ ? fixedTime_ : time_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float fixedTime() { return static_cast<float>(fixedTime_); }
    static double fixedTimeAsDouble() { return fixedTime_; }
    static float timeSinceLevelLoad() { return static_cast<float>(time_ - levelLoadTime_); }
    // Real time since start (the virtual clock in headless runs).
    static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
    static double realtimeSinceStartupAsDouble() { return realtime_; }
    static float timeScale() { return timeScale_; }
    static void set_timeScale(float v);
    static int frameCount() { return frameCount_; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void set_targetFrameRate(int v) { targetFrameRate_ = v; }
    static bool inFixedTimeStep() { return inFixedStep_; }

    static void Reset();

private:
    friend class PlayerLoop;
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float smoothDeltaTime_ = 0.0f;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float maximumDeltaTime_ = 1.0f / 3.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline double fixedTime_ = 0.0;
    static inline double levelLoadTime_ = 0.0;
    static inline double realtime_ = 0.0;
    static inline float timeScale_ = 1.0f;
    static inline int frameCount_ = 0;
    static inline int targetFrameRate_ = -1;
    static inline bool inFixedStep_ = false;
    static inline double accumulator_ = 0.0;
};

}  // namespace engine
