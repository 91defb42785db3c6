// A look that several mesh renderers share: a main texture (a picture under
// assets/textures/, without ".png"; empty: none) and a colour. A material is an object of
// its scene, so a change made while the scene runs goes with the scene when it unloads and
// never reaches another scene or a file.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class Material : public Behaviour {
  public:
    std::string mainTexture;
    glm::vec4 color{1.0f};

    static void Describe(ClassBuilder<Material>& c) {
        c.field("mainTexture", &Material::mainTexture);
        c.field("color", &Material::color);
    }
};

}  // namespace engine
