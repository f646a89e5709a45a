#pragma once
// RTTR_REGISTRATION_FRIEND for classes whose private members a registration
// block registers: it befriends every block of the translation unit (see
// AutoRegistration.h). Include this header instead of <rttr/registration_friend>.
#include <rttr/registration_friend.h>

namespace {
// Block N of a translation unit; Run holds its body.
template <int N>
struct TankRegistrationBlock {
    static void Run();
};
}  // namespace

#undef RTTR_REGISTRATION_FRIEND
#define RTTR_REGISTRATION_FRIEND                                                            \
    template <int>                                                                          \
    friend struct ::TankRegistrationBlock;                                                  \
    template <typename Ctor_Type, typename Policy, typename Accessor, typename Arg_Indexer> \
    friend struct rttr::detail::constructor_invoker;
