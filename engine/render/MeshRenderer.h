// A primitive shape drawn at the object's transform: unit-sized, scaled by the transform.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane };

class MeshRenderer : public Behaviour {
  public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    glm::vec4 color{1.0f};
    // An image under assets/textures/ (without ".png"); empty: colour only.
    std::string texture;

    static void Describe(ClassBuilder<MeshRenderer>& c);
};

}  // namespace engine
