// A UI canvas: the root of a screen's interface pieces. Disabling it hides everything
// under it and stops its buttons taking presses; its object stays active.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class Canvas : public Behaviour {
  public:
    // Canvases draw in this order, lowest first.
    int sortingOrder = 0;

    static void Describe(ClassBuilder<Canvas>& c) {
        c.field("sortingOrder", &Canvas::sortingOrder);
    }
};

}  // namespace engine
