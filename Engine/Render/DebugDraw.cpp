/*
 * Keeps one shared list of coloured line segments for a renderer to read, with rays, spheres and
 * boxes broken down into single segments. Every shape ends in DrawLine, which ignores input while
 * drawing is off or an end point is not finite, and stamps each segment with its time and frame of
 * birth. Lines() prunes expired segments before returning the list, so old ones stay stored until
 * a read, Clear() or switching off.
 */
#include "Engine/Render/DebugDraw.h"

#include <cmath>

#include "Engine/Core/Time.h"

namespace engine {

namespace {
struct State {
    bool enabled = false;
    std::vector<DebugLine> lines;
};
State& S() {
    static State s;
    return s;
}
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
double Now() { return static_cast<double>(Time::time()); }
}  // namespace

bool DebugDraw::enabled() { return S().enabled; }

void DebugDraw::set_enabled(bool on) {
    S().enabled = on;
    if (!on) S().lines.clear();
}

void DebugDraw::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration,
                         bool depthTest) {
    if (!S().enabled || !Finite(start) || !Finite(end)) return;
    DebugLine l;
    l.start = start;
    l.end = end;
    l.color = color;
    // A negative, NaN or infinite duration becomes 0, the one-frame lifetime.
    l.duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    l.bornTime = Now();
    l.bornFrame = Time::frameCount();
    l.depthTest = depthTest;
    S().lines.push_back(l);
}

void DebugDraw::DrawRay(const Vector3& start, const Vector3& dir, const Color& color, float duration) {
    DrawLine(start, start + dir, color, duration);
}

void DebugDraw::DrawWireSphere(const Vector3& center, float radius, const Color& color, float duration,
                               int segments) {
    if (!S().enabled || segments < 3 || !std::isfinite(radius)) return;
    const float step = 6.2831853f / static_cast<float>(segments);
    for (int axis = 0; axis < 3; ++axis) {
        // Point i on the circle. With 24 segments the step is 15 degrees, and at(24) meets at(0)
        // again, which closes the ring.
        auto at = [&](int i) {
            float a = step * static_cast<float>(i);
            float c = std::cos(a) * radius, s = std::sin(a) * radius;
            if (axis == 0) return center + Vector3(c, s, 0);
            if (axis == 1) return center + Vector3(0, c, s);
            return center + Vector3(s, 0, c);
        };
        for (int i = 0; i < segments; ++i) DrawLine(at(i), at(i + 1), color, duration);
    }
}

void DebugDraw::DrawWireBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                            const Color& color, float duration) {
    if (!S().enabled) return;
    Vector3 c[8];
    // Bits 0, 1 and 2 of the index pick the signs of x, y and z: corner 5 (binary 101) is +x, -y,
    // +z.
    for (int i = 0; i < 8; ++i) {
        Vector3 local((i & 1) ? halfExtents.x : -halfExtents.x, (i & 2) ? halfExtents.y : -halfExtents.y,
                      (i & 4) ? halfExtents.z : -halfExtents.z);
        c[i] = center + rotation * local;
    }
    // Corners differing in one bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) DrawLine(c[i], c[i | bit], color, duration);
}

void DebugDraw::Prune() {
    auto& v = S().lines;
    const double now = Now();
    const int frame = Time::frameCount();
    std::erase_if(v, [&](const DebugLine& l) {
        // Compared by frame number, so repeated reads within one frame keep the line.
        if (l.duration <= 0.0f) return l.bornFrame != frame;
        return now > l.bornTime + static_cast<double>(l.duration);
    });
}

const std::vector<DebugLine>& DebugDraw::Lines() {
    Prune();
    return S().lines;
}

void DebugDraw::Clear() { S().lines.clear(); }

}  // namespace engine
