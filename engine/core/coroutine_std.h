// The standard coroutine names (std::coroutine_handle, std::suspend_always,
// ...) on every toolchain we build with. GCC's and newer standard libraries
// have <coroutine>; libc++ 13 (emscripten 3.1.6) has only
// <experimental/coroutine>, whose names are brought into std here. Clang 14
// accepts either set for its coroutine machinery.
//
// Not here: anything beyond the names; include this instead of <coroutine>.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// Clang 14 then warns at every coroutine that the experimental names will go
// (in LLVM 15, whose libc++ has <coroutine>): not a fault of the code here.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
