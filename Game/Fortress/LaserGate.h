#pragma once
// The laser gate: the state hooks (EventSMB) of the gate's animator switch the
// laser (a ReflectShoot and its line) on at `onArg` and off at `offArg`; while
// it is on, a tank the beam meets takes a hit, at most one per tank every
// hitPeriod seconds.
#include <map>
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Render/LineRenderer.h"
#include "TessorCode/Effect/AnimaEvents.h"

namespace Tessor {
class ReflectShoot;
}

class LaserGate : public engine::Behaviour, public Tessor::IAnimaStateEvent {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<Tessor::ReflectShoot> laser;
    engine::Ref<engine::LineRenderer> line;
    std::string onArg = "closed";
    std::string offArg = "open";
    float hitPeriod = 1.0f;
    std::string switchEffect = "Prefabs/FX/FortressSpark";
    // Times the laser came on (run-time).
    int switchedOn = 0;

    void Awake() override;
    void FixedUpdate() override;
    void OnAnimaStateEvent(const std::string& args) override;
    bool isOn() const;

private:
    std::map<int, double> lastHit_;
};
