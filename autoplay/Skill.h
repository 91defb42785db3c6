// One thing the autopilot can do as a player would: walk to a marker, drive, press what
// the HUD offers, answer a quiz, dance, find hidden objects. It looks at what is shown
// and acts through the hands.
#pragma once

#include <string>

namespace engine {
class World;
}  // namespace engine

namespace autoplay {

class Hands;

class Skill {
  public:
    virtual ~Skill();

    virtual std::string name() const = 0;
    // Called once a frame, before the frame runs, in the pilot's order of skills. True when
    // the skill acted (or holds the controls) this frame: no later skill is asked.
    virtual bool Step(engine::World& world, Hands& hands, double dt) = 0;
    // What it is doing and where, for the message of a stuck pilot ("" when idle).
    virtual std::string Describe(const engine::World& world) const;
};

}  // namespace autoplay
