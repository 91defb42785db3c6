// The triangles a navigation mesh is built from, in world space: every walkable floor and
// every obstacle, as one soup.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct NavGeometry {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle
    // Upright boxes (their up axis vertical) are filled as solids, not only as faces: a
    // floor under a box's hollow inside would otherwise be walkable.
    std::vector<glm::mat4> solids;

    std::size_t vertexCount() const { return vertices.size() / 3; }
    std::size_t triangleCount() const { return triangles.size() / 3; }
    bool empty() const { return triangles.empty(); }
    // A unit cube's twelve triangles under `toWorld` (scaled, turned, moved).
    void AddBox(const glm::mat4& toWorld);
};

}  // namespace engine
