#pragma once
// What a pointer to a member function holds under the Itanium C++ ABI, which
// GCC and clang use on every platform the project builds for. The pointer is
// two words: `ptr` and `adj`. Where the virtual bit lives differs:
//   - x86-64, x86 and most others: a virtual member has `ptr` = 1 + its byte
//     offset in the vtable, `adj` = the this-adjustment;
//   - ARM32, AArch64, WebAssembly and MIPS (function addresses may be odd there):
//     `ptr` = the byte offset, `adj` = 2 * this-adjustment + 1 for a virtual member.
// A non-virtual member has `ptr` = the function's address (a table index in
// WebAssembly) under both.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine {

enum class MethodPointerAbi {
    VirtualBitInPtr,  // x86-64 and the generic Itanium ABI
    VirtualBitInAdj,  // ARM32, AArch64, WebAssembly, MIPS
};

#if defined(__arm__) || defined(__aarch64__) || defined(__wasm__) || defined(__mips__)
inline constexpr MethodPointerAbi kHostMethodPointerAbi = MethodPointerAbi::VirtualBitInAdj;
#elif defined(__GNUC__)
inline constexpr MethodPointerAbi kHostMethodPointerAbi = MethodPointerAbi::VirtualBitInPtr;
#else
#error "member-function pointers are read in the Itanium C++ ABI only (GCC or clang)"
#endif

struct MethodPointerParts {
    bool isVirtual = false;
    std::uintptr_t target = 0;      // the function's address, or the byte offset in the vtable
    std::ptrdiff_t thisAdjust = 0;  // added to the object's address before the call
};

constexpr MethodPointerParts DecodeMethodPointer(std::uintptr_t ptr, std::ptrdiff_t adj,
                                                 MethodPointerAbi abi) {
    if (abi == MethodPointerAbi::VirtualBitInPtr) {
        if (ptr & 1) return {true, ptr - 1, adj};
        return {false, ptr, adj};
    }
    // The adjustment is stored doubled: shifting an odd negative value still drops only the bit.
    return {(adj & 1) != 0, ptr, adj >> 1};
}

// The parts of a real member-function pointer of this build.
template <typename M>
MethodPointerParts DecodeHostMethodPointer(M m) {
    struct Rep {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    };
    static_assert(sizeof(M) == sizeof(Rep), "an Itanium member-function pointer is two words");
    Rep r;
    std::memcpy(&r, &m, sizeof r);
    return DecodeMethodPointer(r.ptr, r.adj, kHostMethodPointerAbi);
}

// The function a member pointer calls on `object`: the vtable entry for a virtual
// member, else the function itself.
template <typename M>
const void* MethodTarget(const void* object, M m) {
    const MethodPointerParts p = DecodeHostMethodPointer(m);
    if (!p.isVirtual) return reinterpret_cast<const void*>(p.target);
    const char* at = static_cast<const char*>(object) + p.thisAdjust;
    const void* const* table = *reinterpret_cast<const void* const* const*>(at);
    return table[p.target / sizeof(void*)];
}

}  // namespace engine
