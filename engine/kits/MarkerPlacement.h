// Where a screen marker for a point of the world goes: on the point while it is in view,
// else on the edge of a rectangle inset from the screen's edges, on the side of the point,
// pointing to it. A point behind the camera is put on the side it lies on (never mirrored
// into the view, as a plain projection would put it).
#pragma once

#include <glm/glm.hpp>

#include "engine/render/Viewport.h"

namespace engine {

class Camera;

struct MarkerPlacement {
    // UI pixels from the bottom left of the viewport.
    glm::vec2 position{0.0f};
    bool onScreen = false;
    // Radians, anticlockwise from screen right: where the point lies from the screen's
    // centre (an on-screen marker points down at its point: -pi/2).
    float angle = 0.0f;

    // `clip`: the point in clip space (projection * view * point); `screen`: the viewport's
    // size; `inset`: pixels kept free at every edge.
    static MarkerPlacement FromClip(const glm::vec4& clip, glm::vec2 screen, float inset);
    static MarkerPlacement ForPoint(const Camera& camera, const Viewport& viewport,
                                    const glm::vec3& world, float inset);
    // Where a ray from the centre of a rectangle of half size `half` in `direction` leaves
    // it; the centre itself for a direction of (almost) nothing.
    static glm::vec2 ToEdge(glm::vec2 direction, glm::vec2 half);
};

}  // namespace engine
