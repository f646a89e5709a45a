/*
 * Edits and evaluates a curve made of keyframes. SetKeys, AddKey and MoveKey keep the keys sorted
 * by time with no two at the same time, which the binary searches and the slope divisions depend
 * on. Every edit ends in UpdateAutoTangents, because a changed key alters its neighbours' slopes.
 * Evaluate first brings the time into the key range according to the wrap modes, then finds the
 * surrounding pair of keys and blends them with Hermite.
 */
#include "Engine/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Engine/Math/Mathf.h"

namespace engine {

namespace {

bool EarlierThan(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Cubic Hermite between a and b at time t (a.time <= t <= b.time).
float Hermite(const Keyframe& a, const Keyframe& b, float t) {
    float dt = b.time - a.time;
    if (dt <= 0.0f) return a.value;
    // A non-finite tangent on either side turns the segment into a step that holds a's value until
    // b is reached.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    float s = (t - a.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    // Tangents are in value per unit of time, while s runs from 0 to 1, so they are scaled by the
    // segment length. From (0, 0) to (2, 10) with flat tangents, t = 0.5 gives s = 0.25 and a
    // result of 1.5625.
    float m0 = a.outTangent * dt;
    float m1 = b.inTangent * dt;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * m1;
}

}  // namespace

void AnimationCurve::SetKeys(std::vector<Keyframe> k) {
    // The sort must be stable: unique keeps the first of each run of equal times, so among
    // duplicates the key given earliest wins.
    std::stable_sort(k.begin(), k.end(), EarlierThan);
    k.erase(std::unique(k.begin(), k.end(),
                        [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
            k.end());
    keys = std::move(k);
    UpdateAutoTangents();
}

int AnimationCurve::AddKey(float time, float value) {
    Keyframe k(time, value);
    k.tangentMode = TangentMode::Auto;
    return AddKey(k);
}

// Returns the new key's index, or -1 with the curve unchanged when the time is taken. Keys behind
// the insertion point move up by one index.
int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys.begin(), keys.end(), key, EarlierThan);
    if (it != keys.end() && it->time == key.time) return -1;
    int index = static_cast<int>(it - keys.begin());
    keys.insert(it, key);
    UpdateAutoTangents();
    return index;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) throw std::out_of_range("AnimationCurve key index out of range");
    // Checked before the erase, so a refused move leaves the curve intact. Skipping the key itself
    // lets it change value without changing time.
    for (int i = 0; i < length(); ++i)
        if (i != index && keys[i].time == key.time) return -1;
    keys.erase(keys.begin() + index);
    // The index is searched after the erase and may differ from the old one: with times 0, 1, 2,
    // moving key 0 to 1.5 returns 1.
    auto it = std::lower_bound(keys.begin(), keys.end(), key, EarlierThan);
    int newIndex = static_cast<int>(it - keys.begin());
    keys.insert(it, key);
    UpdateAutoTangents();
    return newIndex;
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) throw std::out_of_range("AnimationCurve key index out of range");
    keys.erase(keys.begin() + index);
    UpdateAutoTangents();
}

// Smooth tangents: the slope between the neighbours, flattened where the key is a local extreme
// (so the curve does not overshoot it); end keys take the slope towards their only neighbour.
void AnimationCurve::UpdateAutoTangents() {
    const int n = length();
    for (int i = 0; i < n; ++i) {
        Keyframe& k = keys[i];
        if (k.tangentMode != TangentMode::Auto) continue;
        float slope = 0.0f;
        if (n >= 2) {
            if (i == 0) {
                slope = (keys[1].value - k.value) / (keys[1].time - k.time);
            } else if (i == n - 1) {
                slope = (k.value - keys[i - 1].value) / (k.time - keys[i - 1].time);
            } else {
                const Keyframe& p = keys[i - 1];
                const Keyframe& q = keys[i + 1];
                // A product of zero counts as extreme too, so plateaus stay flat. Values 0, 5, 3
                // give 5 * -2 and slope 0; values 0, 2, 6 at times 0, 1, 2 give slope 6 / 2 = 3.
                bool extreme = (k.value - p.value) * (q.value - k.value) <= 0.0f;
                slope = extreme ? 0.0f : (q.value - p.value) / (q.time - p.time);
            }
        }
        k.inTangent = slope;
        k.outTangent = slope;
    }
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    const Keyframe& first = keys.front();
    const Keyframe& last = keys.back();
    if (keys.size() == 1) return first.value;
    float span = last.time - first.time;
    if (t < first.time || t > last.time) {
        WrapMode mode = t < first.time ? preWrapMode : postWrapMode;
        if (span <= 0.0f) return t < first.time ? first.value : last.value;
        switch (mode) {
            case WrapMode::Loop:
                // Wrapping works on the offset from the first key, so a curve that does not start
                // at time 0 repeats over its own range.
                t = first.time + Mathf::Repeat(t - first.time, span);
                break;
            case WrapMode::PingPong:
                t = first.time + Mathf::PingPong(t - first.time, span);
                break;
            default:
                return t < first.time ? first.value : last.value;
        }
    }
    // Finds the first key strictly later than t. A time exactly on an inner key starts the segment
    // there and yields that key's value; a time on the last key reaches the end and returns its
    // value.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float time, const Keyframe& k) { return time < k.time; });
    if (it == keys.begin()) return first.value;
    if (it == keys.end()) return last.value;
    return Hermite(*(it - 1), *it, t);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
    // With this slope at both ends the Hermite blend reduces to a straight line. Equal times are
    // handled above, as they would divide by zero.
    float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe(t0, v0, slope, slope), Keyframe(t1, v1, slope, slope)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
    return AnimationCurve({Keyframe(t0, v0, 0.0f, 0.0f), Keyframe(t1, v1, 0.0f, 0.0f)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v)});
    return AnimationCurve({Keyframe(t0, v, 0.0f, 0.0f), Keyframe(t1, v, 0.0f, 0.0f)});
}

}  // namespace engine
