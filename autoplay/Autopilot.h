// Plays one level as a player would: each frame it lets the skills, in order, look at the
// screen and use the hands, then runs the frame. It prints each task as the level reports
// it and the level's time, and ends on the success popup, on a lost level, when the player
// has come no nearer the goal for a long stretch, or at a time limit.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "autoplay/Goal.h"
#include "autoplay/Hands.h"
#include "autoplay/Skill.h"

namespace engine {
class World;
}  // namespace engine

namespace autoplay {

class Autopilot {
  public:
    enum class Outcome { Playing, Won, Lost, Stuck, TimedOut };

    struct Limits {
        // Game seconds with no task done, no new checkpoint and no step nearer the goal.
        // Long enough for the slow parts of a level (a cutscene, a dialogue, a whole quiz
        // or dance game without a checkpoint), which report no progress of their own.
        double stuckAfter = 150.0;
        // Game seconds for the whole level.
        double timeLimit = 1200.0;
        // A success the popup does not follow within this is a fault of the level.
        double popupAfterSuccess = 10.0;
    };

    // The level's number is for the messages only; the level must be loaded already.
    Autopilot(engine::World& world, int level, Hands::PressCheck pressCheck, std::ostream& out,
              Limits limits);
    Autopilot(engine::World& world, int level, Hands::PressCheck pressCheck, std::ostream& out)
        : Autopilot(world, level, std::move(pressCheck), out, Limits{}) {}
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // The skills every level is played with, in the order they are asked: the HUD, the
    // games, the car, walking.
    static std::vector<std::unique_ptr<Skill>> Standard();
    void Add(std::unique_ptr<Skill> skill) { skills_.push_back(std::move(skill)); }

    // One frame of `dt` seconds; the outcome once the level is decided.
    Outcome Step(double dt);
    // Frames until the level is decided.
    Outcome Run(double dt);

    Outcome outcome() const { return outcome_; }
    // The last line printed for a level that was not won.
    const std::string& failure() const { return failure_; }
    Hands& hands() { return hands_; }
    // Game seconds since the pilot took over.
    double elapsed() const;

  private:
    void OnLogLine(const std::string& text);
    void WatchProgress(const Goal& goal);
    void End(Outcome outcome, const std::string& line);
    std::string Where(const Goal& goal) const;

    engine::World& world_;
    int level_;
    std::ostream& out_;
    Limits limits_;
    Hands hands_;
    std::vector<std::unique_ptr<Skill>> skills_;
    int sink_ = 0;
    double startTime_ = 0.0;
    Outcome outcome_ = Outcome::Playing;
    std::string failure_;

    // Seen in the log during the last frame.
    std::vector<std::string> tasksDone_;
    bool successLogged_ = false;
    bool failLogged_ = false;
    double successAt_ = -1.0;

    // Progress: the goal being watched and the nearest the player came to it.
    const engine::GameObject* watched_ = nullptr;
    bool watchedInCar_ = false;
    float nearest_ = 0.0f;
    double lastProgress_ = 0.0;
    // The skill that acted last, for the stuck message.
    const Skill* acting_ = nullptr;
};

}  // namespace autoplay
