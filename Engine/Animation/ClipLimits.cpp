/*
 * Checks the numbers in an animator's states once, before its curves are compiled, and repairs
 * them in place so that playback needs no checks of its own. Speeds fall back to 1, a clip with an
 * unusable length is emptied, and events outside their clip are dropped, each with an error line.
 */
#include "Engine/Animation/ClipLimits.h"

#include <cmath>
#include <sstream>

#include "Engine/Core/Log.h"

namespace engine {
namespace {

std::string ClipLimitsNumber(double v) {
    std::ostringstream s;
    // Nine significant digits are enough to tell any two floats apart, so a value just past a
    // bound does not print as the bound.
    s.precision(9);
    s << v;
    return s.str();
}

// Zero and negative speeds pass, and so does exactly the limit in either direction.
bool ClipLimitsSpeedFits(float speed) {
    return std::isfinite(speed) && std::fabs(speed) <= ClipLimits::kMaxSpeed;
}

}  // namespace

void ClipLimits::Refuse(std::vector<AnimatorState>& states, float& animatorSpeed, const std::string& owner) {
    if (!ClipLimitsSpeedFits(animatorSpeed)) {
        Log::Error(owner + ": animator speed " + ClipLimitsNumber(animatorSpeed) +
                   " is not a number within +-1000; it plays at speed 1");
        animatorSpeed = 1.0f;
    }
    for (AnimatorState& s : states) {
        const std::string where = owner + ": state '" + s.name + "'";
        if (!ClipLimitsSpeedFits(s.speed)) {
            Log::Error(where + ": speed " + ClipLimitsNumber(s.speed) +
                       " is not a number within +-1000; it plays at speed 1");
            s.speed = 1.0f;
        }
        AnimationClip& clip = s.clip;
        // The finite test is needed for NaN, which would pass both comparisons.
        if (!std::isfinite(clip.length) || clip.length < kMinLength || clip.length > kMaxLength) {
            Log::Error(where + ": clip length " + ClipLimitsNumber(clip.length) +
                       " is outside 0.001..86400 seconds; the clip plays nothing");
            clip.length = 0.0f;
            clip.curves.clear();
            clip.events.clear();
            // No events are left to check.
            continue;
        }
        std::vector<ClipEvent> kept;
        kept.reserve(clip.events.size());
        for (ClipEvent& e : clip.events) {
            // Both ends are included: in a 2 s clip, events at 0 and at 2 are kept. A looping
            // clip's event search starts at the event's time within a pass, so a far negative time
            // would make it step through countless passes.
            if (std::isfinite(e.time) && e.time >= 0.0f && e.time <= clip.length) {
                kept.push_back(std::move(e));
            } else {
                Log::Error(where + ": event '" + e.functionName + "' at " + ClipLimitsNumber(e.time) +
                           " s is outside the clip (0.." + ClipLimitsNumber(clip.length) + " s); dropped");
            }
        }
        clip.events = std::move(kept);
    }
}

}  // namespace engine
