// A UI image: a sprite tinted by a colour, drawn filled to fillAmount (0 empty, 1 full)
// from the left (Horizontal) or from the bottom (Vertical). Without a picture file the
// painter draws the sprite's built-in shape (see docs/ui.md), or a flat rounded panel.
#pragma once

#include <array>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical };

constexpr auto EnumEntries(FillMethod*) {
    return std::array{std::pair{"Horizontal", 0}, std::pair{"Vertical", 1}};
}

class Image : public Behaviour {
  public:
    Sprite sprite;
    glm::vec4 color{1.0f};
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Whether it takes the pointer (and so hides the 3D scene behind it from touches).
    bool raycastTarget = true;

    void setFillAmount(float f) { fillAmount = f < 0 ? 0 : f > 1 ? 1 : f; }

    static void Describe(ClassBuilder<Image>& c) {
        c.field("sprite", &Image::sprite);
        c.field("color", &Image::color);
        c.field("fillAmount", &Image::fillAmount);
        c.field("fillMethod", &Image::fillMethod);
        c.field("raycastTarget", &Image::raycastTarget);
    }
};

}  // namespace engine
