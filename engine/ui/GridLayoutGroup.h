// Lays its object's shown children out in cells of one size, left to right from the top
// left corner, wrapping after `constraintCount` columns (0: one row). The children's own
// positions and sizes are not used while the group is enabled.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class GridLayoutGroup : public Behaviour {
  public:
    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f};
    // Space kept free inside the left and top edges.
    glm::vec2 padding{0.0f};
    int constraintCount = 0;

    // The box of cell `index` inside `parent` (reference pixels, origin bottom left).
    RectTransform::Box Cell(const RectTransform::Box& parent, int index) const;

    static void Describe(ClassBuilder<GridLayoutGroup>& c) {
        c.field("cellSize", &GridLayoutGroup::cellSize);
        c.field("spacing", &GridLayoutGroup::spacing);
        c.field("padding", &GridLayoutGroup::padding);
        c.field("constraintCount", &GridLayoutGroup::constraintCount);
    }
};

}  // namespace engine
