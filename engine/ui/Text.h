// A UI text element, laid out in its rect: aligned by `alignment`, broken into lines at
// the rect's width when `wrap` is on, shrunk to fit it when `bestFit` is on.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Text : public Behaviour {
  public:
    std::string text;
    glm::vec4 color{1.0f};
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool bold = false;
    // A soft dark copy under the text, so it reads over a busy 3D scene.
    bool shadow = false;
    // Shrinks the text, down to minFontSize, until it fits its rect (wrapped when `wrap`).
    bool bestFit = false;
    int minFontSize = 12;

    // 0 left / bottom, 0.5 centre, 1 right / top.
    glm::vec2 AlignmentFraction() const {
        const int a = static_cast<int>(alignment);
        return {static_cast<float>(a % 3) * 0.5f, 1.0f - static_cast<float>(a / 3) * 0.5f};
    }

    static void Describe(ClassBuilder<Text>& c) {
        c.field("text", &Text::text);
        c.field("color", &Text::color);
        c.field("fontSize", &Text::fontSize);
        c.field("alignment", &Text::alignment);
        c.field("wrap", &Text::wrap);
        c.field("bold", &Text::bold);
        c.field("shadow", &Text::shadow);
        c.field("bestFit", &Text::bestFit);
        c.field("minFontSize", &Text::minFontSize);
    }
};

}  // namespace engine
