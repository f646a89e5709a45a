#pragma once
// Drives the EffectsShowcase scene: every `interval` seconds it plays one
// pooled effect of each play type (a burst left in place, one bound to a
// spinning bone, one following the moving caster, a bolt tracking the moving
// target and one flying to a fixed point with sway), moves the caster, the bone
// and the target, and counts the animation events its gate raises.
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"
#include "TessorCode/Effect/AnimaEvents.h"

namespace Tessor {

// Drives the effects showcase scene.
class EffectShowcaseMB : public engine::Behaviour, public IAnimaEvent, public IAnimaStateEvent {
    RTTR_ENABLE(engine::Behaviour)
public:
    std::string burstPath = "Prefabs/FX/ShowcaseBurst";
    std::string boltPath = "Prefabs/FX/ShowcaseBolt";
    float interval = 1.0f;
    float flightTime = 0.8f;
    engine::Ref<engine::Transform> caster;
    engine::Ref<engine::Transform> bone;
    engine::Ref<engine::Transform> target;
    engine::Vector3 normalPoint{-3, 0.5f, 0};
    engine::Vector3 motionPoint{3, 0, 2};

    // What happened so far (read by tests and the log).
    int rounds = 0;
    int arrivals = 0;
    int animaEvents = 0;
    int stateEvents = 0;
    std::string lastAnimaEvent;
    std::string lastStateEvent;

    void OnAnimaEvent(const std::string& args) override;
    void OnAnimaStateEvent(const std::string& args) override;

    void Update() override;

private:
    void PlayRound();
    void Fly(engine::SceneObject* bolt, bool track);
    double clock_ = 0.0;
    double nextRound_ = 0.0;
};

}  // namespace Tessor
