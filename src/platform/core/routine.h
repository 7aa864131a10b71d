// Timed routines: C++20 coroutines that wait on the game clock.
//
//   Routine Level::IsFreezeOn() {
//       co_await Wait(5);
//       ...
//   }
//   StartRoutine(IsFreezeOn());
//
// A routine runs at once up to its first wait. It belongs to the behaviour that
// started it and ends with that behaviour's object, when the object is made
// inactive, or when the scene is left.
#pragma once

#include <exception>
#include <utility>

#include "platform/core/coroutine.h"

namespace bw {

class Routine {
public:
    struct promise_type {
        float wait = 0;  // seconds asked for by the latest co_await Wait(...)
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// co_await Wait(seconds): resume once that much scaled game time has passed.
struct Wait {
    float seconds;
    explicit Wait(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = seconds; }
    void await_resume() const noexcept {}
};

}  // namespace bw
