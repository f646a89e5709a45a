#pragma once
// Taps for the player: when the back of the player's turret faces the next
// point of the race path, within a window, the cannon fires and the recoil
// throws the tank along the track. The same aim test the rivals use.
#include <memory>

namespace engine {
class ScriptedInput;
}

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
};
