#pragma once
// The coroutine support types under one name: <coroutine> where the standard
// library has it, else <experimental/coroutine> (LLVM's libc++ before 14, which
// the browser build's toolchain ships).
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#endif
