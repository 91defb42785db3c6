// Plays a parsed input script against a running game on the hand-driven clock. Commands
// that act (press, touch, key) take effect in the next frame, as a real input would.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/runner/Script.h"
#include "engine/core/World.h"
#include "engine/kits/ads/HouseAds.h"
#include "engine/kits/ads/ScriptedAds.h"
#include "engine/store/KeyValueStore.h"

namespace runner {

class ScriptRunner {
  public:
    ScriptRunner(engine::World& world, std::string scriptName, double dt)
        : world_(world), scriptName_(std::move(scriptName)), dt_(dt) {}

    // Runs every command; false after the first failed expectation or missing target,
    // whose message failure() then holds. Marks and the last call's result carry over to
    // the next Run.
    bool Run(const std::vector<Command>& commands);
    void RunFrames(std::int64_t n);
    const std::string& failure() const { return failure_; }
    // Asked before each press; an answer that is not empty fails the press with it.
    using PressCheck = std::function<std::string(const engine::GameObject&)>;
    void SetPressCheck(PressCheck check) { pressCheck_ = std::move(check); }
    double dt() const { return dt_; }
    // Runs each frame instead of the world's RunFrame: the window player plays a script
    // on its own clock, a frame of real time each, and the frame's length is its own.
    using FrameRunner = std::function<void(double dt)>;
    void SetFrameRunner(FrameRunner run) { frameRunner_ = std::move(run); }
    // Takes the script's keys instead of the input: the window types them on its keyboard,
    // so they do what a player's keys do there (W A S D walk, F9 records).
    using KeyRouter = std::function<void(const std::string& key, bool down)>;
    void SetKeyRouter(KeyRouter route) { keyRouter_ = std::move(route); }
    // The game asked to quit: the frame that asked ends, then no command or frame runs.
    void RequestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // The object a target names in the world now, or null.
    static engine::GameObject* Find(engine::World& world, const Target& t);

    // A wait never runs more frames than this (the time scale can all but stop time).
    static constexpr std::int64_t kMaxWaitFrames = 1'000'000;

  private:
    bool Execute(const Command& c);
    void RunFrame(double dt);
    void QueueKey(const std::string& key, bool down);
    // The house advert that holds the world now; fails the script without one.
    engine::HouseAds* CoveringAdvert(int line, const char* command);
    // Resolve fails the script when no object answers the target; Find only looks.
    engine::GameObject* Resolve(const Target& t, int line);
    engine::GameObject* Find(const Target& t) const;
    // The first component of the class on the object; fails the script when it has none.
    engine::Component* ComponentOf(engine::GameObject& go, const std::string& className,
                                   const Target& t, int line);
    bool Fail(int line, const std::string& message);
    // Compares as every expect of a value does; fails the script with `what` otherwise.
    bool ExpectValue(int line, const Literal& expected, const nlohmann::json& actual,
                     const std::string& what);
    bool ExpectWithin(int line, const engine::GameObject& go, const Target& t, glm::vec3 point,
                      const std::string& pointName, double radius);
    bool CallOperation(const Call& call, int line);
    engine::ScriptedAds* Ads(int line, const char* command);

    engine::World& world_;
    std::string scriptName_;
    double dt_;
    std::string failure_;
    PressCheck pressCheck_;
    FrameRunner frameRunner_;
    KeyRouter keyRouter_;
    bool quit_ = false;
    // Where `log mark` was: a count of log lines and of advert requests.
    std::size_t markLines_ = 0;
    std::size_t markAdCalls_ = 0;
    bool marked_ = false;
    // What the last call returned; unset when it threw.
    std::optional<nlohmann::json> lastResult_;
    int lastCallLine_ = 0;
    std::size_t completedVideos_ = 0;
};

}  // namespace runner
