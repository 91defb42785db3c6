// Triangles of a shape as the renderer uploads them: position, normal and texture
// coordinate per vertex (v = 0 at the top of the image), three indices per triangle.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    // Of a sphere round the origin holding every vertex, for culling.
    float boundingRadius = 0.0f;
};

}  // namespace engine
