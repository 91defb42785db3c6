// A level of the game as the runner starts it, played by skills through the hands: the
// real game (scene "1" with the chosen level stored under "key"), presses checked as the
// runner checks a playthrough's, and frames of 0.02 s of game time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/Game.h"
#include "app/runner/PlayScriptRule.h"
#include "autoplay/Hands.h"
#include "autoplay/Sight.h"
#include "autoplay/Skill.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "quiz/ZorvDynamicXML.h"

namespace testing_support {

class SkillRun {
  public:
    static constexpr double kDt = 0.02;

    explicit SkillRun(const std::string& quizList = "file:///nonexistent.xml") {
        // A fresh run: nothing fetched yet (the list a run fetched is kept for the process).
        quiz::ZorvDynamicXML::questionsFromAddress.clear();
        runner::Game::Options o;
        o.memoryStore = true;
        o.handDrivenClock = true;
        o.quizList = quizList;
        game_ = std::make_unique<runner::Game>(o);
        world().log().SetCapture(true);
        hands_ = std::make_unique<autoplay::Hands>(
            world(), [this](const engine::World& w, const engine::GameObject& button) {
                // Nothing of the game can be pressed through an advert.
                if (game_->HeldForAdvert()) return std::string("an advert covers the screen");
                return runner::PlayScriptRule::PressProblem(w, button);
            });
    }

    engine::World& world() { return game_->world(); }
    runner::Game& game() { return *game_; }
    autoplay::Hands& hands() { return *hands_; }

    bool LoadLevel(int level, int seed) {
        world().random().Seed(static_cast<std::uint32_t>(seed));
        game_->store().SetInt("key", level);
        game_->store().SetInt("openlevel", level);
        return world().scenes().LoadNow("1");
    }

    // Frames, each asking `skill` first and then pressing the level's start button when it
    // shows and closing an advert once it can be closed (what the HUD skill does in the
    // pilot), until `done` or `seconds` have passed. Headless, an advert does not hold the
    // frames.
    bool PlayUntil(autoplay::Skill& skill, const std::function<bool()>& done, double seconds) {
        const double end = world().time().time() + seconds;
        while (world().time().time() < end) {
            if (done()) return true;
            hands_->BeginFrame();
            if (!skill.Step(world(), *hands_, kDt)) PressStart();
            hands_->EndFrame();
            world().RunFrame(kDt);
        }
        return done();
    }

    bool Logged(const std::string& text) { return world().log().Contains(text); }

  private:
    void PressStart() {
        if (game_->CloseAdvert()) return;
        engine::GameObject* start = world().FindActive("GameManager/PopCanvas/StartOKButton");
        if (start && autoplay::Sight::Pressable(world(), *start)) hands_->Press(*start);
    }

    std::unique_ptr<runner::Game> game_;
    std::unique_ptr<autoplay::Hands> hands_;
};

}  // namespace testing_support
