#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// How a key's tangents are kept: Free tangents are the caller's; Auto tangents are recomputed from
// the neighbouring keys whenever the curve's keys change (smooth, flat at local extremes so the
// curve never overshoots its keys).
enum class TangentMode { Free, Auto };

// One key of an animation curve: time, value and tangents.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per second) arriving at and leaving the key. An infinite slope makes the segment
    // a step (holds the earlier key's value).
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    TangentMode tangentMode = TangentMode::Free;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
};

// What Evaluate gives before the first key (preWrapMode) or after the last (postWrapMode).
// Once, Clamp and ClampForever all hold the end key's value.
enum class WrapMode { Once, Loop, PingPong, Clamp, ClampForever };

// Curve through keys sorted by time; cubic Hermite between neighbouring keys.
class AnimationCurve {
public:
    // Sorted by time, at most one key per time. Code that edits this directly must keep that order
    // (or call SetKeys).
    std::vector<Keyframe> keys;
    WrapMode preWrapMode = WrapMode::ClampForever;
    WrapMode postWrapMode = WrapMode::ClampForever;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) { SetKeys(std::move(k)); }

    // Replaces all keys (sorted by time; later duplicates of a time are dropped).
    void SetKeys(std::vector<Keyframe> k);
    // Adds a key with Auto tangents; returns its index, or -1 when a key already exists at time.
    int AddKey(float time, float value);
    // Adds the key as given; returns its index, or -1 when a key already exists at its time.
    int AddKey(const Keyframe& key);
    // Replaces key index by key (re-sorting); returns its new index, or -1 (nothing changed) when
    // another key already sits at key.time. Throws std::out_of_range for a bad index.
    int MoveKey(int index, const Keyframe& key);
    // Throws std::out_of_range for a bad index.
    void RemoveKey(int index);
    int length() const { return static_cast<int>(keys.size()); }
    const Keyframe& operator[](int index) const { return keys.at(static_cast<std::size_t>(index)); }

    // Value at time t; 0 for a curve without keys.
    float Evaluate(float t) const;

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Eases in and out between (t0, v0) and (t1, v1) (flat tangents).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // Holds v from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float v);

private:
    void UpdateAutoTangents();
};

}  // namespace engine
