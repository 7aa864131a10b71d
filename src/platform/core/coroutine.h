// The one place that includes the coroutine header: newer toolchains have
// <coroutine>, the web toolchain's older library only <experimental/coroutine>.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace bw::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace bw::coro
#else
#include <experimental/coroutine>
namespace bw::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace bw::coro
#endif
