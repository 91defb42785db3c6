/*
 * Turns a child's index into its cell's box, counting columns rightwards and rows downwards in a
 * space whose y points up.
 */
#include "engine/ui/GridLayoutGroup.h"

namespace engine {

RectTransform::Box GridLayoutGroup::Cell(const RectTransform::Box& parent, int index) const {
    // With constraintCount 3, index 4 lands in column 1, row 1.
    const int column = constraintCount > 0 ? index % constraintCount : index;
    const int row = constraintCount > 0 ? index / constraintCount : 0;
    const glm::vec2 step = cellSize + spacing;
    const glm::vec2 topLeft{parent.min.x + padding.x, parent.max.y - padding.y};
    const glm::vec2 min{topLeft.x + step.x * static_cast<float>(column),
                        topLeft.y - step.y * static_cast<float>(row) - cellSize.y};
    return {min, min + cellSize};
}

}  // namespace engine
