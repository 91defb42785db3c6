// A UI canvas: the root of a screen's interface pieces. Disabling it hides everything
// under it and stops its buttons taking presses; its object stays active.
//
// Its children are laid out in reference pixels of referenceResolution, scaled to the
// screen: matchWidthOrHeight 0 follows the width, 1 the height, 0.5 between the two
// (a geometric blend), so a 16:9 layout keeps its proportions on any window.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class Canvas : public Behaviour {
  public:
    // Canvases draw in this order, lowest first.
    int sortingOrder = 0;
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per reference pixel on a screen of that size.
    float ScaleFor(glm::vec2 screenSize) const;

    static void Describe(ClassBuilder<Canvas>& c) {
        c.field("sortingOrder", &Canvas::sortingOrder);
        c.field("referenceResolution", &Canvas::referenceResolution);
        c.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    }
};

}  // namespace engine
