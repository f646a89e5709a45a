#pragma once
// A wheel-less tank: the shared turret and shot, pushed as an impulse.
#include "Game/BaseTank.h"

class Tank : public BaseTank {
    RTTR_ENABLE(BaseTank)
public:
    void Start() override;
    void Update() override;
};
