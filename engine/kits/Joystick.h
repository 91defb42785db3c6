// The on-foot movement joystick: a knob dragged from its start position gives two axes.
// While frozen it ignores drags; Recenter returns the knob so the character stops.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class Joystick : public Behaviour {
  public:
    bool freeze = false;
    // How far (in UI units) the knob can move from its start.
    float range = 60.0f;

    // A drag of the knob to an offset from its start (clamped to the range). Ignored while
    // frozen, and when the joystick is not active and enabled, as a hidden one gets no touch.
    void Drag(glm::vec2 offset);
    void Release() { Recenter(); }
    void Recenter();

    // -1..1 each; 0 at rest, and while gameplay input is held back (Input).
    float Horizontal() const { return Axis(knob_.x); }
    float Vertical() const { return Axis(knob_.y); }
    glm::vec2 knobOffset() const { return knob_; }

    static void Describe(ClassBuilder<Joystick>& c) {
        c.field("freeze", &Joystick::freeze);
        c.field("range", &Joystick::range);
        c.op("Recenter", &Joystick::Recenter);
    }

  private:
    float Axis(float v) const;
    glm::vec2 knob_{0.0f};
};

}  // namespace engine
