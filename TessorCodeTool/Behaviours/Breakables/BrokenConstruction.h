#pragma once
// A destructible object with hit points: at zero it swaps its whole model
// (`origin`) for prepared pieces (`broken`) and blows them apart.
#include <functional>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"
#include "TessorCodeTool/Behaviours/Shooting/IAttackItem.h"

namespace Tessor::World {

// A breakable with hit points that swaps its model for flying pieces at zero.
class BrokenConstruction : public engine::Behaviour, public IAttackItem {
    RTTR_ENABLE(engine::Behaviour)
public:
    int hp = 5;
    engine::Ref<engine::SceneObject> broken;
    engine::Ref<engine::SceneObject> origin;
    std::function<void()> onBroken;
    bool isBroken = false;
    bool isAddCollider = true;
    bool isCenterBroken = false;
    engine::Vector3 brokenForce;
    float forceSpeed = 50.0f;
    bool isSetLayer = false;
    int brokenLayer = 0;
    bool isDisappear = false;
    engine::Ref<engine::AudioClip> effect;

    void Awake() override;
    void SetHurt(int attack);
    // The attack as decimal text; other text is refused with an error line.
    void OnAttackSelf(const std::string& args) override;
    void Broken();
    // A random magnitude 0..50 with a random sign.
    static float RandomVal();
};

}  // namespace Tessor::World
