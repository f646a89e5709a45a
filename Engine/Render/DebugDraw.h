#pragma once
// Developer lines drawn over the scene: segments, wire spheres and wire boxes
// with a colour and a lifetime. Off by default (nothing is kept while off);
// the GL backend draws what is live after each camera, and headless runs keep
// the same record, which tests read through Lines().
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"

namespace engine {

// One developer line with its colour and lifetime.
struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color;
    float duration = 0.0f;  // seconds on screen; 0 keeps it for the frame it was added in
    double bornTime = 0.0;  // game time when it was added
    int bornFrame = 0;
    bool depthTest = false;  // hidden behind geometry when true
};

// Developer lines, spheres and boxes drawn over the scene.
class DebugDraw {
public:
    static bool enabled();
    static void set_enabled(bool on);

    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color = Color::white,
                         float duration = 0.0f, bool depthTest = false);
    // A line from `start` along `dir` (not normalised).
    static void DrawRay(const Vector3& start, const Vector3& dir, const Color& color = Color::white,
                        float duration = 0.0f);
    // Three great circles (x-y, y-z, z-x) of `segments` lines each.
    static void DrawWireSphere(const Vector3& center, float radius, const Color& color = Color::white,
                               float duration = 0.0f, int segments = 24);
    // The twelve edges of a box of half size `halfExtents` turned by `rotation`.
    static void DrawWireBox(const Vector3& center, const Vector3& halfExtents,
                            const Quaternion& rotation = Quaternion::identity,
                            const Color& color = Color::white, float duration = 0.0f);

    // The lines still on screen (expired ones are dropped first).
    static const std::vector<DebugLine>& Lines();
    static void Clear();

private:
    static void Prune();
};

}  // namespace engine
