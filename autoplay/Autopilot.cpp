/*
 * Drives a level frame by frame until an outcome is fixed. The constructor hooks a log sink that
 * only gathers what the level reports; Step offers the frame to the skills, runs the world, then
 * turns the gathered reports and a fresh Goal into printed lines, progress marks or an ending. Run
 * repeats Step, and End latches the outcome. Skills must be added before stepping, since none are
 * installed here.
 */
#include "autoplay/Autopilot.h"

#include <cstdio>

#include "autoplay/HudSkill.h"
#include "autoplay/Walker.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace autoplay {

namespace {

// A step nearer the goal than this counts as progress; a walker brushing along a wall
// does not.
constexpr float kProgressMetres = 0.5f;
// The trailing space is part of the match, so the task's name starts right after it.
constexpr std::string_view kTaskLine = "Task completed: ";

std::string Seconds(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", t);
    return text;
}

}  // namespace

Autopilot::Autopilot(engine::World& world, int level, Hands::PressCheck pressCheck,
                     std::ostream& out, Limits limits)
    : world_(world),
      level_(level),
      out_(out),
      limits_(limits),
      hands_(world, std::move(pressCheck)) {
    // Every time is measured from here, because the world's clock need not start at zero.
    startTime_ = world_.time().time();
    lastProgress_ = startTime_;
    sink_ = world_.log().AddSink([this](const engine::LogLine& line) { OnLogLine(line.text); });
}

// The sink's lambda holds `this`, so it must go before the object does; the world must therefore
// outlive the pilot.
Autopilot::~Autopilot() {
    world_.log().RemoveSink(sink_);
}

std::vector<std::unique_ptr<Skill>> Autopilot::Standard() {
    std::vector<std::unique_ptr<Skill>> skills;
    skills.push_back(std::make_unique<HudSkill>());
    skills.push_back(std::make_unique<Walker>());
    return skills;
}

double Autopilot::elapsed() const {
    return world_.time().time() - startTime_;
}

// Runs inside the world's logging, so it only records; Step acts on it after the frame. "Task
// completed: Key (2 left)" gives "Key", and a line without " (" keeps its whole rest.
void Autopilot::OnLogLine(const std::string& text) {
    if (text.starts_with(kTaskLine)) {
        const std::string rest = text.substr(kTaskLine.size());
        tasksDone_.push_back(rest.substr(0, rest.find(" (")));
    } else if (text == "GameManager: onSuccess") {
        successLogged_ = true;
    } else if (text == "GameManager: onFail") {
        failLogged_ = true;
    }
}

Autopilot::Outcome Autopilot::Step(double dt) {
    if (outcome_ != Outcome::Playing) return outcome_;
    hands_.BeginFrame();
    // The first skill to return true takes the frame and later ones are not asked, so their order
    // is their priority.
    for (auto& skill : skills_)
        if (skill->Step(world_, hands_, dt)) {
            acting_ = skill.get();
            break;
        }
    hands_.EndFrame();
    world_.RunFrame(dt);

    const double now = world_.time().time();
    for (const std::string& task : tasksDone_) {
        out_ << "autoplay: task " << task << " done at " << Seconds(now - startTime_) << " s\n";
        lastProgress_ = now;
    }
    // Left in place, these tasks would be printed again and renew the progress time every frame.
    tasksDone_.clear();
    // The flag stays set, so only the first sighting may start the popup wait.
    if (successLogged_ && successAt_ < 0.0) successAt_ = now;

    const Goal goal = Goal::Read(world_);
    // The order decides ties: a loss beats a win seen in the same frame, and both beat the time
    // limits.
    if (failLogged_ || goal.lost) {
        End(Outcome::Lost, "autoplay: level " + std::to_string(level_) + " lost at " +
                               Seconds(now - startTime_) + " s " + Where(goal));
    } else if (goal.won) {
        End(Outcome::Won, "autoplay: level " + std::to_string(level_) + " won in " +
                              Seconds(now - startTime_) + " s");
    } else if (successAt_ >= 0.0 && now - successAt_ > limits_.popupAfterSuccess) {
        End(Outcome::Stuck, "autoplay: level " + std::to_string(level_) +
                                " succeeded but the success popup did not show " + Where(goal));
    } else if (now - startTime_ > limits_.timeLimit) {
        End(Outcome::TimedOut, "autoplay: level " + std::to_string(level_) + " not done in " +
                                   Seconds(limits_.timeLimit) + " s " + Where(goal));
    } else {
        WatchProgress(goal);
        if (now - lastProgress_ > limits_.stuckAfter)
            End(Outcome::Stuck, "autoplay: stuck " + Where(goal));
    }
    return outcome_;
}

Autopilot::Outcome Autopilot::Run(double dt) {
    while (Step(dt) == Outcome::Playing) {
    }
    return outcome_;
}

// The nearest distance moves only on a gain of over half a metre, so small steps add up: from 20
// m, 19.7 does not count but 19.4 does. With no checkpoint, distance is ignored and the stuck time
// runs on.
void Autopilot::WatchProgress(const Goal& goal) {
    const double now = world_.time().time();
    const float distance = glm::distance(goal.playerPosition(), goal.where);
    // A new checkpoint, or getting in or out of the car, is progress in itself.
    if (goal.checkpoint != watched_ || goal.inCar != watchedInCar_) {
        watched_ = goal.checkpoint;
        watchedInCar_ = goal.inCar;
        nearest_ = distance;
        lastProgress_ = now;
        return;
    }
    if (goal.checkpoint && distance < nearest_ - kProgressMetres) {
        nearest_ = distance;
        lastProgress_ = now;
    }
}

// Asks the skill that acted last, then the others in order, and falls back to the goal when all
// have nothing to say.
std::string Autopilot::Where(const Goal& goal) const {
    std::string what = acting_ ? acting_->Describe(world_) : std::string();
    for (std::size_t i = 0; what.empty() && i < skills_.size(); ++i)
        what = skills_[i]->Describe(world_);
    if (what.empty()) what = "the goal: " + goal.Describe();
    return "at " + Goal::Format(goal.playerPosition()) + " in Level" + std::to_string(level_) +
           ": " + what;
}

// Once set, the outcome makes later Steps return without running a frame.
void Autopilot::End(Outcome outcome, const std::string& line) {
    outcome_ = outcome;
    if (outcome != Outcome::Won) failure_ = line;
    out_ << line << "\n";
}

}  // namespace autoplay
