/*
 * Copies the speed field to the engine's global time scale when ApplySpeed is called; changing the
 * field alone has no effect.
 */
#include "TessorCode/Timer/GameSpeedMB.h"

#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

namespace Tessor {

void GameSpeedMB::ApplySpeed() { engine::Time::set_timeScale(speed); }

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::GameSpeedMB>("Tessor.GameSpeedMB")
        .Constructible()
        .Field("speed", &Tessor::GameSpeedMB::speed);
}
