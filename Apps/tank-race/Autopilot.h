#pragma once
// Taps for the player: when the back of the player's turret faces the next
// point of the race path, within a window, the cannon fires and the recoil
// throws the tank along the track. The same aim test the rivals use.
#include <memory>

#include "Engine/Core/Object.h"

namespace engine {
class ScriptedInput;
class SplinePath;
}  // namespace engine
class TankWheel;
class Terminus;

class Autopilot {
public:
    explicit Autopilot(float windowDegrees = 12.0f);
    // Call once per frame after the frame ran; queues a tap for the next frame.
    void AfterFrame();
    int taps() const { return taps_; }

private:
    std::shared_ptr<engine::ScriptedInput> input_;
    float window_;
    int taps_ = 0;
    int cooldownFrames_ = 0;
    // Looked up once (again only if they go away).
    engine::Ref<TankWheel> tank_;
    engine::Ref<engine::SplinePath> path_;
    engine::Ref<Terminus> finish_;
    bool looked_ = false;
};
