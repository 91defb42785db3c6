#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform::Box RectTransform::Place(const Box& parent, glm::vec2 localPosition,
                                        glm::vec2 localScale) const {
    const glm::vec2 size = parent.max - parent.min;
    Box b{parent.min + size * anchorMin + offsetMin + localPosition,
          parent.min + size * anchorMax + offsetMax + localPosition};
    const glm::vec2 at = b.min + (b.max - b.min) * pivot;
    b.min = at + (b.min - at) * localScale;
    b.max = at + (b.max - at) * localScale;
    // A negative scale mirrors; the rect stays ordered so hit tests still work.
    return {glm::min(b.min, b.max), glm::max(b.min, b.max)};
}

}  // namespace engine
