// Where a UI element sits in its parent's rect. The anchors are fractions (0..1) of the
// parent rect; the offsets are reference pixels added to the anchored corners, so
// anchors (0,0)-(1,1) with offsets (20,20)/(-20,-20) is the parent inset by 20 on every
// side, and equal anchors with offsets (-50,-50)/(50,50) is a 100x100 box at that point.
// The transform's local position moves the rect and its local scale grows it around the
// pivot (fractions of the rect), so animations of position and scale still work.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class RectTransform : public Component {
  public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 offsetMin{-50.0f};
    glm::vec2 offsetMax{50.0f};
    glm::vec2 pivot{0.5f};

    // The rect in the parent's space (both in reference pixels, origin bottom left).
    struct Box {
        glm::vec2 min{0.0f}, max{0.0f};
    };
    Box Place(const Box& parent, glm::vec2 localPosition, glm::vec2 localScale) const;

    static void Describe(ClassBuilder<RectTransform>& c) {
        c.field("anchorMin", &RectTransform::anchorMin);
        c.field("anchorMax", &RectTransform::anchorMax);
        c.field("offsetMin", &RectTransform::offsetMin);
        c.field("offsetMax", &RectTransform::offsetMax);
        c.field("pivot", &RectTransform::pivot);
    }
};

}  // namespace engine
