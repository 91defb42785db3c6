#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::ScaleFor(glm::vec2 screenSize) const {
    // A zero or broken reference would divide by nothing: the canvas then stays unscaled.
    const auto ratio = [](float screen, float reference) {
        return reference > 0 && screen > 0 && std::isfinite(reference) ? screen / reference : 1.0f;
    };
    const float w = ratio(screenSize.x, referenceResolution.x);
    const float h = ratio(screenSize.y, referenceResolution.y);
    const float t =
        std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.5f;
    return std::exp2(std::log2(w) * (1.0f - t) + std::log2(h) * t);
}

}  // namespace engine
