#pragma once
// RTTR_REGISTRATION_FRIEND for classes whose private members a registration
// block registers: it befriends every block (see AutoRegistration.h). Include
// this header instead of <rttr/registration_friend>.
#include <rttr/registration_friend.h>

namespace tank_registration {
// Block N of the translation unit whose own (internal) type is Unit; Run holds
// its body. The template itself lives in a named namespace so that a class can
// befriend it by its qualified name (a friend cannot name a member of an
// unnamed namespace that way); the unit type keeps the blocks of different
// translation units apart.
template <int N, typename Unit>
struct Block {
    static void Run();
};
}  // namespace tank_registration

namespace {
struct TankRegistrationUnit {};
}  // namespace

#undef RTTR_REGISTRATION_FRIEND
#define RTTR_REGISTRATION_FRIEND                                                            \
    template <int, typename>                                                                \
    friend struct ::tank_registration::Block;                                               \
    template <typename Ctor_Type, typename Policy, typename Accessor, typename Arg_Indexer> \
    friend struct rttr::detail::constructor_invoker;
