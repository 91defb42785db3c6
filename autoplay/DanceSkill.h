// Dances as a player does: watches the dance pad's four arrows and, when one lights up,
// presses it after a person's reaction time. An arrow it has pressed is not pressed again
// until the pad has gone dark and lit anew.
#pragma once

#include <string>

#include "autoplay/PlayerPace.h"
#include "autoplay/Skill.h"

namespace autoplay {

class DanceSkill : public Skill {
  public:
    explicit DanceSkill(PlayerPace reaction = PlayerPace(0.2, 0.4));

    std::string name() const override { return "dance"; }
    bool Step(engine::World& world, Hands& hands, double dt) override;
    std::string Describe(const engine::World& world) const override;

    // An arrow's picture at this opacity or more reads as lit: halfway between dimmed
    // and full.
    static constexpr float kLitAlpha = 0.75f;

  private:
    PlayerPace reaction_;
    double now_ = 0.0;
    // The arrow seen lit and when to press it; -1 while the pad is dark.
    int lit_ = -1;
    double pressAt_ = 0.0;
    bool pressed_ = false;
    int hits_ = 0;
};

}  // namespace autoplay
