#pragma once
// RTTR's registration block, made safe to appear more than once in one
// translation unit: the test build compiles several source files as one (a
// unity build), and RTTR's own macro gives every block the same function name.
// Here block N of a translation unit (numbered by __COUNTER__) is the body of
// the static function of tank_registration::Block<N, this unit>, run once when the library
// loads. Include this header instead of <rttr/registration>.
#include <rttr/registration>

#include "Engine/Reflect/RegistrationFriend.h"

#undef RTTR_REGISTRATION

#define TANK_REGISTRATION_CAT2(a, b) a##b
#define TANK_REGISTRATION_CAT(a, b) TANK_REGISTRATION_CAT2(a, b)
#define TANK_REGISTRATION_BLOCK(n)                                                 \
    template <>                                                                    \
    void tank_registration::Block<n, TankRegistrationUnit>::Run();                 \
    namespace {                                                                    \
    [[maybe_unused]] const bool TANK_REGISTRATION_CAT(tank_registered_block_, n) = \
        (tank_registration::Block<n, TankRegistrationUnit>::Run(), true);          \
    }                                                                              \
    template <>                                                                    \
    void tank_registration::Block<n, TankRegistrationUnit>::Run()

#define RTTR_REGISTRATION TANK_REGISTRATION_BLOCK(__COUNTER__)
