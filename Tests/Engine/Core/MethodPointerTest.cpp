// Member-function pointers read in both Itanium layouts: the x86-64 one (virtual
// bit in `ptr`) and the ARM/AArch64/WebAssembly one (virtual bit in `adj`).
#include <gtest/gtest.h>

#include <cstddef>

#include "Engine/Core/MethodPointer.h"

namespace engine::test {

namespace {
struct MpFirst {
    virtual ~MpFirst() = default;
    virtual int Zero() { return 0; }
    long pad = 0;
};
struct MpSecond {
    virtual ~MpSecond() = default;
    virtual int One() { return 1; }
    int Plain() { return 2; }
};
struct MpBoth : MpFirst, MpSecond {
    int One() override { return 11; }
};
struct MpSecondOnly : MpFirst, MpSecond {};
}  // namespace

TEST(MethodPointer, BothLayoutsDecodeAsTheirAbiDocumentsThem) {
    using enum MethodPointerAbi;
    struct Case {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
        MethodPointerAbi abi;
        MethodPointerParts want;
    };
    const Case cases[] = {
        // x86-64: 1 + vtable offset; a function address is even.
        {17, 0, VirtualBitInPtr, {true, 16, 0}},
        {1, 16, VirtualBitInPtr, {true, 0, 16}},
        {0x4000, 8, VirtualBitInPtr, {false, 0x4000, 8}},
        // ARM, AArch64, wasm: the adjustment doubled plus the virtual bit ({16, 1} and
        // {0, 33} are what clang emits for AArch64 for a first and a second base's member).
        {16, 1, VirtualBitInAdj, {true, 16, 0}},
        {0, 33, VirtualBitInAdj, {true, 0, 16}},
        {8, -15, VirtualBitInAdj, {true, 8, -8}},
        {0x4001, 0, VirtualBitInAdj, {false, 0x4001, 0}},  // an odd (Thumb) address is not virtual
        {7, 16, VirtualBitInAdj, {false, 7, 8}},           // a wasm table index
    };
    for (const Case& c : cases) {
        const MethodPointerParts got = DecodeMethodPointer(c.ptr, c.adj, c.abi);
        EXPECT_EQ(got.isVirtual, c.want.isVirtual) << c.ptr << "," << c.adj;
        EXPECT_EQ(got.target, c.want.target) << c.ptr << "," << c.adj;
        EXPECT_EQ(got.thisAdjust, c.want.thisAdjust) << c.ptr << "," << c.adj;
    }
}

TEST(MethodPointer, RealPointersOfThisBuildDecode) {
    const MethodPointerParts zero = DecodeHostMethodPointer(&MpFirst::Zero);
    const MethodPointerParts one = DecodeHostMethodPointer(&MpSecond::One);
    const MethodPointerParts plain = DecodeHostMethodPointer(&MpSecond::Plain);
    EXPECT_TRUE(zero.isVirtual);
    EXPECT_TRUE(one.isVirtual);
    EXPECT_FALSE(plain.isVirtual);
    EXPECT_EQ(zero.thisAdjust, 0);
    // Two virtual destructor entries come before the first declared virtual.
    EXPECT_EQ(zero.target, 2 * sizeof(void*));
    EXPECT_EQ(one.target, zero.target);

    // Through the derived class a second base's member carries that base's offset.
    int (MpBoth::*viaBoth)() = &MpSecond::One;
    MpBoth both;
    const std::ptrdiff_t secondAt =
        reinterpret_cast<const char*>(static_cast<MpSecond*>(&both)) - reinterpret_cast<const char*>(&both);
    ASSERT_NE(secondAt, 0);
    const MethodPointerParts p = DecodeHostMethodPointer(viaBoth);
    EXPECT_TRUE(p.isVirtual);
    EXPECT_EQ(p.thisAdjust, secondAt);
}

TEST(MethodPointer, TheTargetTellsAnOverrideFromTheInheritedMember) {
    MpBoth overriding;
    MpSecondOnly inheriting;
    MpSecond base;
    int (MpSecond::*one)() = &MpSecond::One;
    const void* baseTarget = MethodTarget(&base, one);
    EXPECT_EQ(MethodTarget(static_cast<MpSecond*>(&inheriting), one), baseTarget);
    EXPECT_NE(MethodTarget(static_cast<MpSecond*>(&overriding), one), baseTarget);
    // A non-virtual member is the same function whatever the object.
    int (MpSecond::*plainFn)() = &MpSecond::Plain;
    EXPECT_EQ(MethodTarget(static_cast<MpSecond*>(&overriding), plainFn), MethodTarget(&base, plainFn));
}

}  // namespace engine::test
