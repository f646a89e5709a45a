/*
 * Checks how the call stack is captured and how symbol names are split into declaring type and
 * method. The formatted text uses dots between scopes and a colon before the method.
 */
#include <gtest/gtest.h>

#include "Engine/Core/StackTrace.h"

using namespace engine;

namespace tank_probe::inner {
struct Walker {
    // Kept out of line so that Capture appears as a frame of its own.
    __attribute__((noinline)) static std::vector<StackFrame> Capture() { return CaptureStackFrames(); }
};
}  // namespace tank_probe::inner

TEST(StackTraceTest, FramesNameDeclaringTypeAndMethod) {
    std::vector<StackFrame> frames = tank_probe::inner::Walker::Capture();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].declaringType, "tank_probe.inner.Walker");
    EXPECT_EQ(frames[0].method, "Capture");
    // The test macro builds this class name from the suite and test names, so renaming the test
    // changes it.
    EXPECT_EQ(frames[1].declaringType, "StackTraceTest_FramesNameDeclaringTypeAndMethod_Test");
    EXPECT_EQ(frames[1].method, "TestBody");
    std::string text = FormatStackTrace(frames);
    EXPECT_EQ(text.rfind("tank_probe.inner.Walker:Capture ()\n", 0), 0u) << text;
    // Frames without symbols (libc start-up, stripped code) are kept, not dropped or crashed on.
    for (const StackFrame& f : frames) EXPECT_FALSE(f.raw.empty());
}

TEST(StackTraceTest, SkipLeavesOutCallers) {
    auto all = tank_probe::inner::Walker::Capture();
    auto skipped = CaptureStackFrames(0);
    ASSERT_FALSE(skipped.empty());
    EXPECT_EQ(skipped[0].method, "TestBody");
    // The walker's route has one frame more than the direct call: Capture itself.
    EXPECT_EQ(all.size(), skipped.size() + 1);
}

TEST(StackTraceTest, ParsesDemangledNames) {
    struct Case {
        const char* demangled;
        const char* type;
        const char* method;
    };
    // The split falls at the last "::" outside brackets, and the return type, arguments, const and
    // abi tag are dropped. So "engine::Pool<Game::Tank>::Recycle<int>" keeps the "::" inside its
    // template argument. The signs in "operator<" and "operator()" belong to the method name and
    // must not count as brackets.
    const Case cases[] = {
        {"Tessor::VxDebug::LogError(std::__cxx11::basic_string<char, std::char_traits<char>, "
         "std::allocator<char> > const&)",
         "Tessor.VxDebug", "LogError"},
        {"main", "", "main"},
        {"foo(int)", "", "foo"},
        {"engine::Log::Error(std::basic_string_view<char, std::char_traits<char> >)", "engine.Log", "Error"},
        {"void engine::Pool<Game::Tank>::Recycle<int>(int) const", "engine.Pool<Game::Tank>", "Recycle<int>"},
        {"engine::Foo::operator()(int) const", "engine.Foo", "operator()"},
        {"engine::Foo::operator<(engine::Foo const&) const", "engine.Foo", "operator<"},
        {"engine::Foo::Bar()::{lambda(int)#1}::operator()(int) const", "engine.Foo.Bar().{lambda(int)#1}",
         "operator()"},
        {"(anonymous namespace)::Helper::Run()", "(anonymous namespace).Helper", "Run"},
        {"engine::Name[abi:cxx11]() const", "engine", "Name"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        StackFrame f = ParseDemangledName(c.demangled);
        EXPECT_EQ(f.declaringType, c.type) << c.demangled;
        EXPECT_EQ(f.method, c.method) << c.demangled;
    }
    EXPECT_EQ(Demangle("_ZN6engine3Log5ErrorEv"), "engine::Log::Error()");
    // A name that is not mangled comes back unchanged.
    EXPECT_EQ(Demangle("not_mangled"), "not_mangled");
    // A frame without a method prints its raw text; one without a type prints no colon.
    EXPECT_EQ(FormatStackTrace({{"", "", "libc.so.6(+0x1234)"}, {"", "main", "main"}}),
              "libc.so.6(+0x1234)\nmain ()\n");
}
