#include "engine/kits/MarkerPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/CameraMath.h"

namespace engine {

namespace {
constexpr float kHalfPi = 1.57079633f;

bool Finite(const glm::vec4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
}  // namespace

glm::vec2 MarkerPlacement::ToEdge(glm::vec2 direction, glm::vec2 half) {
    const float ax = std::abs(direction.x), ay = std::abs(direction.y);
    if (ax < 1e-9f && ay < 1e-9f) return glm::vec2(0.0f);
    float t = std::numeric_limits<float>::max();
    if (ax > 1e-9f) t = std::min(t, half.x / ax);
    if (ay > 1e-9f) t = std::min(t, half.y / ay);
    return direction * t;
}

MarkerPlacement MarkerPlacement::FromClip(const glm::vec4& clip, glm::vec2 screen, float inset) {
    const glm::vec2 half = glm::max(screen * 0.5f, glm::vec2(0.0f));
    const glm::vec2 inner = glm::max(half - glm::vec2(std::max(inset, 0.0f)), glm::vec2(0.0f));
    MarkerPlacement m;
    if (!Finite(clip)) {
        // Nowhere to point: the bottom of the safe area, pointing down.
        m.position = half + glm::vec2(0.0f, -inner.y);
        m.angle = -kHalfPi;
        return m;
    }
    if (clip.w > 1e-6f) {
        const glm::vec2 offset = glm::vec2(clip) / clip.w * half;
        if (std::abs(offset.x) <= inner.x && std::abs(offset.y) <= inner.y) {
            m.position = half + offset;
            m.onScreen = true;
            m.angle = -kHalfPi;
            return m;
        }
    }
    // Undivided clip x and y keep their true sides behind the camera too, where dividing by
    // a negative w would mirror them; straight behind reads as "turn round": the bottom.
    glm::vec2 direction = glm::vec2(clip) * half;
    if (glm::length(direction) < 1e-6f * std::max(half.x + half.y, 1.0f)) direction = {0.0f, -1.0f};
    m.position = half + ToEdge(direction, inner);
    m.angle = std::atan2(direction.y, direction.x);
    return m;
}

MarkerPlacement MarkerPlacement::ForPoint(const Camera& camera, const Viewport& viewport,
                                          const glm::vec3& world, float inset) {
    const glm::vec4 clip = CameraMath::ViewProjection(camera, viewport) * glm::vec4(world, 1.0f);
    return FromClip(clip, {static_cast<float>(viewport.width), static_cast<float>(viewport.height)},
                    inset);
}

}  // namespace engine
