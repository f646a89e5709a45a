#pragma once
// A rival tank: follows the race path by firing on random periods when its
// turret's back points at the next stretch of path.
#include "Engine/Spline/SplinePath.h"
#include "Game/BaseTank.h"

class TankAI : public BaseTank {
    RTTR_ENABLE(BaseTank)
public:
    // The race has been started for this tank; firing needs it.
    bool isStart = false;
    // The race path.
    engine::Ref<engine::SplinePath> cs;
    bool isTankUpRot = true;
    // World position at this rival's last shot (apart from BaseTank's field).
    engine::Vector3 luanchPos = engine::Vector3::zero;
    // Upper bound of the firing window, and the current window, degrees.
    float maxAngle = 0.0f;
    float curAngle = 0.0f;
    // Upper bound of the random fire period, seconds.
    float maxCD = 5.0f;
    // The release delay is a whole number of seconds below this.
    int delayStart = 3;
    bool isRun = false;

    void Awake() override;
    void Update() override;

    void Run();
    // Calls Run after a random whole number of seconds in [0, delayStart).
    void TestRun();
    // The start of the path segment after the one the tank is on.
    engine::Vector3 NextPoint() const;
    // One shot.
    void Move();

    void Death() override;
    void Stop() override;

private:
    bool pathWarned_ = false;
};
