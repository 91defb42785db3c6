// A text drawn in the scene (a label over a door, a sign), in the object's XY plane,
// readable from a camera looking along +Z.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class TextMesh : public Behaviour {
  public:
    std::string text;
    glm::vec4 color{1.0f};
    // The height of a line in world units, before the transform's scale.
    float characterSize = 0.5f;
    TextAnchor anchor = TextAnchor::MiddleCenter;

    static void Describe(ClassBuilder<TextMesh>& c);
};

}  // namespace engine
