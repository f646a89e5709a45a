#pragma once
// RTTR's registration block, made safe to appear more than once in one
// translation unit: the test build compiles several source files as one (a
// unity build), and RTTR's own macro gives every block the same function name.
// Here block N of a translation unit (numbered by __COUNTER__) is the body of
// the static function of TankRegistrationBlock<N>, run once when the library
// loads. Include this header instead of <rttr/registration>.
#include <rttr/registration>

#include "Engine/Reflect/RegistrationFriend.h"

#undef RTTR_REGISTRATION

#define TANK_REGISTRATION_CAT2(a, b) a##b
#define TANK_REGISTRATION_CAT(a, b) TANK_REGISTRATION_CAT2(a, b)
#define TANK_REGISTRATION_BLOCK(n)                                                                  \
    template <>                                                                                     \
    void TankRegistrationBlock<n>::Run();                                                           \
    namespace {                                                                                     \
    [[maybe_unused]] const bool TANK_REGISTRATION_CAT(tank_registered_block_,                       \
                                                      n) = (TankRegistrationBlock<n>::Run(), true); \
    }                                                                                               \
    template <>                                                                                     \
    void TankRegistrationBlock<n>::Run()

#define RTTR_REGISTRATION TANK_REGISTRATION_BLOCK(__COUNTER__)
