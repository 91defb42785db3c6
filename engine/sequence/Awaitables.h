// What a sequence can wait for. Each awaitable hands its wait to the scheduler that owns
// the sequence; none of them allocates.
#pragma once

#include <concepts>
#include <functional>
#include <utility>

#include "engine/core/Time.h"
#include "engine/sequence/Scheduler.h"
#include "engine/sequence/Sequence.h"

namespace engine {

// Scaled game time; t <= 0 resumes on the next frame.
struct Seconds {
    explicit Seconds(double t) : seconds(t) {}
    explicit Seconds(std::same_as<float> auto t) : seconds(Time::FromFloat(t)) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        h.promise().scheduler->WaitTime(h.promise().slot, seconds, false);
    }
    void await_resume() const noexcept {}
};

// Real time: goes on while the game is frozen by the time scale.
struct RealSeconds {
    explicit RealSeconds(double t) : seconds(t) {}
    explicit RealSeconds(std::same_as<float> auto t) : seconds(Time::FromFloat(t)) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        h.promise().scheduler->WaitTime(h.promise().slot, seconds, true);
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        h.promise().scheduler->WaitNextFrame(h.promise().slot);
    }
    void await_resume() const noexcept {}
};

// After the next physics step.
struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        h.promise().scheduler->WaitFixedStep(h.promise().slot);
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        h.promise().scheduler->WaitEndOfFrame(h.promise().slot);
    }
    void await_resume() const noexcept {}
};

// Checked now, then once a frame after Update, until it holds.
struct Until {
    explicit Until(std::function<bool()> pred) : predicate(std::move(pred)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Sequence::Handle h) {
        h.promise().scheduler->WaitUntil(h.promise().slot, std::move(predicate));
    }
    void await_resume() const noexcept {}
};

// Waits for an already started sequence to end (finished or stopped).
struct WaitFor {
    explicit WaitFor(SequenceHandle target) : handle(target) {}
    SequenceHandle handle;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Sequence::Handle h) const {
        return h.promise().scheduler->WaitForSequence(h.promise().slot, handle);
    }
    void await_resume() const noexcept {}
};

struct ChildSequenceAwaiter {
    Sequence child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Sequence::Handle h) {
        Scheduler& s = *h.promise().scheduler;
        SequenceHandle started = s.StartChild(h.promise().slot, std::move(child));
        return s.WaitForSequence(h.promise().slot, started, true);
    }
    void await_resume() const noexcept {}
};

inline auto Sequence::operator co_await() && {
    return ChildSequenceAwaiter{std::move(*this)};
}

}  // namespace engine
