// A directional light shining along its object's forward axis. The first enabled Light on
// an active object lights the scene; without one a soft default light from above is used.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class Light : public Behaviour {
  public:
    glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    // Added to every lit surface, so faces turned away from the light stay readable.
    glm::vec4 ambientColor{0.42f, 0.45f, 0.52f, 1.0f};

    static void Describe(ClassBuilder<Light>& c);
};

}  // namespace engine
