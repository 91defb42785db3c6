// Plays a parsed input script against a running game on the hand-driven clock. Commands
// that act (press, touch, key) take effect in the next frame, as a real input would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/runner/Script.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"

namespace runner {

class ScriptRunner {
  public:
    ScriptRunner(engine::World& world, std::string scriptName, double dt)
        : world_(world), scriptName_(std::move(scriptName)), dt_(dt) {}

    // Runs every command; false after the first failed expectation or missing target,
    // whose message failure() then holds.
    bool Run(const std::vector<Command>& commands);
    void RunFrames(std::int64_t n);
    const std::string& failure() const { return failure_; }
    // Asked before each press; an answer that is not empty fails the press with it.
    using PressCheck = std::function<std::string(const engine::GameObject&)>;
    void SetPressCheck(PressCheck check) { pressCheck_ = std::move(check); }
    double dt() const { return dt_; }
    // The game asked to quit: the frame that asked ends, then no command or frame runs.
    void RequestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // A wait never runs more frames than this (the time scale can all but stop time).
    static constexpr std::int64_t kMaxWaitFrames = 1'000'000;

  private:
    bool Execute(const Command& c);
    engine::GameObject* Resolve(const Target& t, int line);
    bool Fail(int line, const std::string& message);

    engine::World& world_;
    std::string scriptName_;
    double dt_;
    std::string failure_;
    PressCheck pressCheck_;
    bool quit_ = false;
};

}  // namespace runner
