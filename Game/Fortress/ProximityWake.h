#pragma once
// Keeps costly pieces asleep while no racing tank is near: every `period`
// seconds it enables its `behaviours` when a living tank is within `radius` of
// this object and disables them otherwise. A tower's sight casts its rays and
// a jelly moves its vertices only while someone can meet them.
#include <vector>

#include "Engine/Core/Behaviour.h"

class BaseTank;

class ProximityWake : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    std::vector<engine::Ref<engine::Behaviour>> behaviours;
    float radius = 40.0f;
    float period = 0.25f;
    // Whether the behaviours are awake (run-time).
    bool awake = true;

    void Start() override;
    void Update() override;
    // Enables or disables every listed behaviour.
    void Wake(bool on);

private:
    std::vector<engine::Ref<BaseTank>> tanks_;
    double nextCheck_ = 0.0;
};
