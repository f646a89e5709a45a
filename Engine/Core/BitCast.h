#pragma once
// std::bit_cast where the standard library has it, else the same through memcpy
// (LLVM's libc++ before 14, which the browser build's toolchain ships).
#include <bit>
#include <cstring>
#include <type_traits>

namespace engine {

template <typename To, typename From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

}  // namespace engine
