// A UI text element.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class Text : public Behaviour {
  public:
    std::string text;
    glm::vec4 color{1.0f};
    int fontSize = 24;

    static void Describe(ClassBuilder<Text>& c) {
        c.field("text", &Text::text);
        c.field("color", &Text::color);
        c.field("fontSize", &Text::fontSize);
    }
};

}  // namespace engine
