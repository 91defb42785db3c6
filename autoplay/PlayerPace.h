// A person's pace: how long they look before they act, drawn between two bounds from a
// generator of the autopilot's own, so the game's random numbers (and with them its
// seeded levels) are left exactly as a person playing would leave them.
#pragma once

#include <cstdint>

namespace autoplay {

class PlayerPace {
  public:
    PlayerPace(double least, double most, std::uint32_t seed = 1);

    // Seconds of game time before the next act.
    double Next();

    double least() const { return least_; }
    double most() const { return most_; }

  private:
    double least_;
    double most_;
    std::uint32_t state_;
};

}  // namespace autoplay
