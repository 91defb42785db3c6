// Game time. The clock is always driven from outside (the player measures real time, tests
// and the headless runner give exact frame lengths), so every timing is repeatable.
#pragma once

#include <charconv>
#include <cstdint>

namespace engine {

class Time {
  public:
    // Scaled length of the current frame.
    float deltaTime() const {
        return inFixedStep_ ? fixedDeltaTime_ : static_cast<float>(deltaTime_);
    }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    // Scaled time since start-up; double so that long sessions keep exact waits.
    double time() const { return time_; }
    double realtimeSinceStartup() const { return realTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float s) { fixedDeltaTime_ = s > 0 ? s : fixedDeltaTime_; }
    std::int64_t frameCount() const { return frameCount_; }
    // Inside FixedUpdate this is the fixed step, as game code expects.
    bool inFixedStep() const { return inFixedStep_; }

    // Fixed steps one frame may run (one second at the default step). A longer frame
    // drops the scaled time beyond them, as the window drops the rest of a long frame:
    // a huge frame length or time scale cannot keep a frame stepping forever.
    static constexpr int kMaxFixedStepsPerFrame = 50;

    // A duration given as a float (game fields, Invoke delays) as the decimal it was written
    // as: 0.1f is 0.100000001, which would end a wait one frame after 5 frames of 0.02.
    static double FromFloat(float seconds) {
        char text[32];
        auto written = std::to_chars(text, text + sizeof text, seconds);
        double value = seconds;
        std::from_chars(text, written.ptr, value);
        return value;
    }

    // Called by the world at the start of each frame.
    void BeginFrame(double realDt) {
        unscaledDeltaTime_ = realDt;
        deltaTime_ = realDt * timeScale_;
        time_ += deltaTime_;
        realTime_ += realDt;
        ++frameCount_;
        fixedAccumulator_ += deltaTime_;
        stepsThisFrame_ = 0;
    }
    // Consumes one fixed step if enough scaled time has gathered.
    bool TakeFixedStep() {
        // The tolerance keeps 50 frames of 0.02 s from losing a step to rounding.
        if (!(fixedAccumulator_ + 1e-9 >= fixedDeltaTime_)) return false;
        if (stepsThisFrame_ == kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0;
            return false;
        }
        ++stepsThisFrame_;
        fixedAccumulator_ -= fixedDeltaTime_;
        return true;
    }
    void SetInFixedStep(bool on) { inFixedStep_ = on; }

  private:
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double time_ = 0;
    double realTime_ = 0;
    double fixedAccumulator_ = 0;
    float timeScale_ = 1.0f;
    float fixedDeltaTime_ = 0.02f;
    std::int64_t frameCount_ = 0;
    int stepsThisFrame_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
