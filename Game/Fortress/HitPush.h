#pragma once
// On a tank: what a shell, the laser or the chaser does to it. Every attack
// counts as one hit, knocks the tank up and back and shows a spark.
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Vector3.h"
#include "TessorCodeTool/Behaviours/Shooting/IAttackItem.h"

class HitPush : public engine::Behaviour, public Tessor::IAttackItem {
    RTTR_ENABLE(engine::Behaviour)
public:
    // Speed change of a hit, units per second: upward and against the tank's heading.
    float upSpeed = 1.5f;
    float backSpeed = 1.5f;
    // Effect template played through the effects manager at each hit ("" for none).
    std::string hitEffect = "Prefabs/FX/FortressSpark";
    // Hits taken so far (run-time).
    int hits = 0;

    // The attack as decimal text; other text is refused with an error line.
    void OnAttackSelf(const std::string& args) override;
    // One hit: counts it and pushes the tank.
    void Hit();
};
