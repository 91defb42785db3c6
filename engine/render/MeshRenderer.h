// A primitive shape drawn at the object's transform: unit-sized, scaled by the transform.
// A colour with alpha below 1 is drawn see-through, after the solid shapes.
#pragma once

#include <array>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Material.h"

namespace engine {

// Centred on the object: Box 1 x 1 x 1, Sphere of diameter 1, Cylinder of diameter 1 and
// height 1 along Y, Plane 1 x 1 in XZ seen from above (+Y), and Capsule of diameter 1 and
// height 2 along Y, caps included, the size of a default CapsuleCollider so that a body
// and its collider agree at any scale.
enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane };

constexpr auto EnumEntries(PrimitiveMesh*) {
    return std::array{std::pair{"Box", 0}, std::pair{"Sphere", 1}, std::pair{"Capsule", 2},
                      std::pair{"Cylinder", 3}, std::pair{"Plane", 4}};
}

class MeshRenderer : public Behaviour {
  public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    glm::vec4 color{1.0f};
    // An image under assets/textures/ (without ".png"); empty: colour only.
    std::string texture;
    // When set, its texture replaces `texture` and its colour tints `color`.
    Ref<Material> material;

    // What is drawn: the material's texture and colour over the renderer's own.
    const std::string& ShownTexture() const;
    glm::vec4 ShownColor() const;

    static void Describe(ClassBuilder<MeshRenderer>& c);
};

}  // namespace engine
