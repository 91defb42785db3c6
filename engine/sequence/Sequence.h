// Timed sequences: C++20 coroutines owned by the behaviour that started them.
//
//   Sequence Door::Open() {
//       co_await Seconds(0.5f);
//       animator->Play("open");
//   }
//
// Parameters are taken by value; across a wait hold a Ref, never a raw pointer or a
// reference, and re-check it after the wait. The scheduler owns every frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Scheduler;

// Names one started sequence; stays safe to use after the sequence has ended.
struct SequenceHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0: no sequence
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const SequenceHandle&, const SequenceHandle&) = default;
};

class Sequence {
  public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        std::uint32_t slot = 0;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Always suspends at the end: exactly one owner, the scheduler, destroys the frame.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    // Hands the frame over to its new owner.
    Handle Release() { return std::exchange(handle_, {}); }

    // `co_await Other()` starts Other for the same owner and waits for it to end.
    auto operator co_await() &&;

  private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_;
};

}  // namespace engine
