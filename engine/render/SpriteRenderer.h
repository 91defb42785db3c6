// A picture on a quad in the object's XY plane (for 2D scenes), facing the camera that
// looks along +Z. Without a picture file the quad is drawn in the colour alone.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Sprite.h"

namespace engine {

class SpriteRenderer : public Behaviour {
  public:
    Sprite sprite;
    glm::vec4 color{1.0f};
    // Width and height in world units, before the transform's scale.
    glm::vec2 size{1.0f};
    // Higher orders are drawn later, over lower ones; equal orders back to front.
    int sortingOrder = 0;

    static void Describe(ClassBuilder<SpriteRenderer>& c);
};

}  // namespace engine
