// A UI image: a sprite tinted by a colour, drawn filled to fillAmount (0 empty, 1 full).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Behaviour {
  public:
    Sprite sprite;
    glm::vec4 color{1.0f};
    float fillAmount = 1.0f;

    void setFillAmount(float f) { fillAmount = f < 0 ? 0 : f > 1 ? 1 : f; }

    static void Describe(ClassBuilder<Image>& c) {
        c.field("sprite", &Image::sprite);
        c.field("color", &Image::color);
        c.field("fillAmount", &Image::fillAmount);
    }
};

}  // namespace engine
