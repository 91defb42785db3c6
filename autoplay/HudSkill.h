// Presses what the HUD offers when it serves the goal: the start button, a cutscene's skip,
// the action button at a checkpoint, a link's own button, and "Get in" when the goal
// wants the car. It never presses home, retry or pause, nor the success popup's next:
// the run ends there. Getting out is the driver's.
#pragma once

#include <string>

#include "autoplay/Skill.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace autoplay {

class HudSkill : public Skill {
  public:
    std::string name() const override { return "HUD"; }
    bool Step(engine::World& world, Hands& hands, double dt) override;
    std::string Describe(const engine::World& world) const override;

  private:
    bool PressOnce(engine::World& world, Hands& hands, engine::GameObject& button);

    // A press takes effect in the next frame: the same button is not pressed again
    // until this many game seconds have passed.
    static constexpr double kRepress = 0.5;
    const engine::GameObject* last_ = nullptr;
    double lastAt_ = -1.0;
    std::string refused_;
};

}  // namespace autoplay
