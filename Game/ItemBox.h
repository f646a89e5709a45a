#pragma once
// Applies an item of the item table to each tank that enters it.
#include "Engine/Core/Behaviour.h"
#include "Game/BaseTank.h"

class ItemBox : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // The item row to apply, or a random row when isRandom.
    int id = 0;
    bool isRandom = false;
    // The last tank that entered.
    engine::Ref<BaseTank> curTank;

    void OnTriggerEnter(engine::Collider* other) override;
};
