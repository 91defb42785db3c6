// Plays the hidden-object search as a player does: presses the start screen's play
// button, reads what to find from the icons at the top (or the find text), looks over the
// board for copies that look like it and touches each where a finger lands on it, at a
// person's pace. When nothing on the board looks like what is asked, it waits for the
// game's hint (a copy that wobbles) and touches that. It never touches the bare board.
#pragma once

#include <string>
#include <vector>

#include "autoplay/PlayerPace.h"
#include "autoplay/Skill.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hiddenobject {
class KelmGameController;
}  // namespace hiddenobject

namespace autoplay {

class HiddenObjectSkill : public Skill {
  public:
    explicit HiddenObjectSkill(PlayerPace pace = PlayerPace(0.4, 0.9));

    std::string name() const override { return "hidden objects"; }
    bool Step(engine::World& world, Hands& hands, double dt) override;
    std::string Describe(const engine::World& world) const override;

    // Copies touched so far, and the last one's name.
    int finds() const { return finds_; }
    const std::string& lastTouched() const { return lastTouched_; }
    // Seconds spent without any copy that looks like the one asked for.
    double stuckFor() const { return stuckFor_; }

    // Seconds of searching in vain before it waits for the hint instead.
    static constexpr double kStuckAfter = 1.0;
    // Seconds a touched object is given to show it was touched.
    static constexpr double kTouchShows = 1.0;

  private:
    // A copy on the board that looks like the one asked for, can be seen and takes a
    // finger; null when there is none.
    engine::GameObject* Spot(engine::World& world, const hiddenobject::KelmGameController& game);
    engine::GameObject* Hinted(engine::World& world,
                               const hiddenobject::KelmGameController& game) const;
    bool PressPlay(engine::World& world, Hands& hands);
    bool Touched(const engine::GameObject& object) const;

    PlayerPace pace_;
    double now_ = 0.0;
    double actAt_ = 0.0;
    bool looking_ = false;
    double stuckFor_ = 0.0;
    int finds_ = 0;
    std::string wanted_;
    std::string lastTouched_;
    // Touched lately: left alone while the touch takes effect, tried again after that.
    struct Touch {
        engine::Ref<engine::GameObject> object;
        double until = 0.0;
    };
    std::vector<Touch> touched_;
    // The copy the game's hint showed.
    engine::Ref<engine::GameObject> hinted_;
};

}  // namespace autoplay
