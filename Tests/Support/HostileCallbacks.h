#pragma once
// The hostile actions a callback may take, for the table-driven tests of every
// API that calls back: each test runs the actions that make sense for its API
// under the sanitizer build and checks that nothing is read after it was freed,
// that the other callbacks of the pass still run exactly once, and that the
// API stays usable afterwards.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace engine::test {

enum class Hostile {
    None,
    DestroyHost,    // destroy the object that owns the dispatcher (the manager, the root)
    DestroySelf,    // destroy the callback's own object
    DestroyNext,    // destroy another object the dispatcher is about to call
    ReenterAdd,     // add a callback to the same dispatcher
    ReenterRemove,  // remove the callback being run
    ReenterClear,   // clear the dispatcher
    ReplaceSelf,    // replace the callback being run with another
    ThrowStd,       // throw a std exception
    ThrowOther,     // throw a value that is not a std exception
    Recurse,        // call back into the dispatcher recursively
};

inline const char* HostileName(Hostile h) {
    switch (h) {
        case Hostile::None:
            return "None";
        case Hostile::DestroyHost:
            return "DestroyHost";
        case Hostile::DestroySelf:
            return "DestroySelf";
        case Hostile::DestroyNext:
            return "DestroyNext";
        case Hostile::ReenterAdd:
            return "ReenterAdd";
        case Hostile::ReenterRemove:
            return "ReenterRemove";
        case Hostile::ReenterClear:
            return "ReenterClear";
        case Hostile::ReplaceSelf:
            return "ReplaceSelf";
        case Hostile::ThrowStd:
            return "ThrowStd";
        case Hostile::ThrowOther:
            return "ThrowOther";
        case Hostile::Recurse:
            return "Recurse";
    }
    return "?";
}

// gtest parameter names: INSTANTIATE_TEST_SUITE_P(..., ::testing::ValuesIn(...), HostileParamName).
inline std::string HostileParamName(const ::testing::TestParamInfo<Hostile>& info) {
    return HostileName(info.param);
}

// The thrown values.
[[noreturn]] inline void ThrowStdFromCallback() { throw std::runtime_error("hostile callback"); }
[[noreturn]] inline void ThrowOtherFromCallback() { throw 7; }

// Throws for the two throwing actions, does nothing for the others.
inline void ThrowIfAsked(Hostile h) {
    if (h == Hostile::ThrowStd) ThrowStdFromCallback();
    if (h == Hostile::ThrowOther) ThrowOtherFromCallback();
}

// True for the actions that must leave an exception line in the log.
inline bool Throws(Hostile h) { return h == Hostile::ThrowStd || h == Hostile::ThrowOther; }

// Destroys `o` now when it is still there.
template <typename T>
void DestroyNowIfAlive(const Ref<T>& o) {
    if (T* p = o.TryGet()) Object::DestroyImmediate(p);
}

}  // namespace engine::test
