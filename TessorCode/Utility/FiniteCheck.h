#pragma once
// Finite-number checks for values that come from scenes, physics or the
// caller: a NaN or an infinity left in a position or a rotation spreads to
// everything it touches, so the components refuse such values at the door.
#include <cmath>

#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

namespace Tessor {

inline bool IsFiniteValue(float v) { return std::isfinite(v); }
inline bool IsFiniteValue(double v) { return std::isfinite(v); }
inline bool IsFiniteValue(const engine::Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool IsFiniteValue(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFiniteValue(const engine::Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// True when every argument is finite.
template <class... T>
bool AllFinite(const T&... values) {
    return (IsFiniteValue(values) && ...);
}
// A finite value above zero (false for NaN and infinities).
inline bool IsPositiveFinite(float v) { return std::isfinite(v) && v > 0.0f; }

}  // namespace Tessor
