#include "engine/kits/Joystick.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine {

void Joystick::Drag(glm::vec2 offset) {
    if (freeze || !isActiveAndEnabled()) return;
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
    const float limit = range > 0 ? range : 0.0f;
    const float length = glm::length(offset);
    // Along the drag's direction, so a long diagonal drag keeps its angle.
    knob_ = length > limit ? offset * (limit / length) : offset;
}

float Joystick::Axis(float v) const {
    if (range <= 0 || world().input().gameplayBlocked()) return 0.0f;
    return v / range;
}

void Joystick::Recenter() {
    knob_ = glm::vec2(0.0f);
}

}  // namespace engine
