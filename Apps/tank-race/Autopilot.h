#pragma once
// Taps for the player, as a player would: only the game's own taps, never a
// force of its own. Each frame it compares the velocity the tank should have
// (toward a point a little ahead on the race path) with the one it has; when
// the cannon is loaded, the last tap is at least a fire period ago and a shot
// in the turret's current facing would bring the velocity closer to the wanted
// one, it taps. A shot whose predicted slide ends in water or on a mine is not
// fired; when the tank is already heading for one, any shot that clears it is.
#include <memory>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Math/Vector3.h"

namespace engine {
class ScriptedInput;
class SplinePath;
}  // namespace engine
class TankWheel;
class Terminus;
class Tornado;

struct AutopilotSettings {
    // Wanted ground speed along the path, units per second.
    float cruiseSpeed = 5.0f;
    // How far ahead on the path the pilot aims, units.
    float lookAhead = 9.0f;
    // A shot must cut the velocity error by at least this much, units per second.
    float minGain = 1.5f;
    // Seconds of predicted slide checked against the hazards.
    float horizon = 1.8f;
    // Clearance kept between the tank's centre and a hazard's edge, units: half a
    // tank's length, grown by a pick-up, turned any way.
    float clearance = 1.6f;
};

class Autopilot {
public:
    explicit Autopilot(AutopilotSettings settings = {});
    // Takes its taps' input source out of the input system (a process that races
    // again and again made a new one each race and kept them all).
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;
    // Call once per frame after the frame ran; queues a tap for the next frame.
    void AfterFrame();
    int taps() const { return taps_; }

private:
    struct Hazard {
        engine::Vector3 min, max;  // world box, grown by the clearance (y ignored)
    };
    struct Mover {
        Hazard box;
        engine::Vector3 velocity;
        int id = 0;
    };
    void Look();
    // Where the moving pieces are and how fast they go.
    void TrackMovers();
    // The velocity change a shot fired now would give.
    engine::Vector3 ShotDeltaV(const TankWheel& tank) const;
    // True when sliding from p with velocity v (horizontal) meets a hazard within the horizon.
    bool HitsHazard(engine::Vector3 p, engine::Vector3 v) const;
    engine::Vector3 AimPoint(const engine::Vector3& p) const;

    AutopilotSettings settings_;
    std::shared_ptr<engine::ScriptedInput> input_;
    int taps_ = 0;
    double lastTap_ = -1e9;
    engine::Vector3 progressAt_;
    double progressTime_ = 0.0;
    double pathLength_ = 0.0;
    std::vector<Hazard> hazards_;
    // Where a slide is at a time (HitsHazard's points, kept for their storage).
    struct SlidePoint {
        engine::Vector3 p;
        float t;
    };
    mutable std::vector<SlidePoint> slide_;
    std::vector<Mover> movers_;
    float conveyorSpeed_ = 0.0f;
    // Looked up once (again only if they go away).
    engine::Ref<TankWheel> tank_;
    engine::Ref<engine::SplinePath> path_;
    engine::Ref<Terminus> finish_;
    // Every tornado, switched on or not, found when no object had been made
    // since (a scan of the whole scene each frame costs more than the race).
    std::vector<engine::Ref<Tornado>> tornadoes_;
    int tornadoesScannedAt_ = -1;
    bool looked_ = false;
};
