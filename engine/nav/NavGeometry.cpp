#include "engine/nav/NavGeometry.h"

#include <cmath>

namespace engine {

void NavGeometry::AddBox(const glm::mat4& toWorld) {
    const glm::vec3 up = glm::normalize(glm::vec3(toWorld[1]));
    if (std::abs(up.y) > 0.999f) solids.push_back(toWorld);
    const int base = static_cast<int>(vertexCount());
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                              (i & 4) ? 0.5f : -0.5f, 1.0f);
        const glm::vec4 w = toWorld * local;
        vertices.insert(vertices.end(), {w.x, w.y, w.z});
    }
    // Wound counter-clockwise seen from outside with y up, as Recast reads a floor's top.
    static constexpr int kFaces[12][3] = {
        {2, 6, 7}, {2, 7, 3},  // +y
        {0, 1, 5}, {0, 5, 4},  // -y
        {1, 3, 7}, {1, 7, 5},  // +x
        {0, 4, 6}, {0, 6, 2},  // -x
        {4, 5, 7}, {4, 7, 6},  // +z
        {0, 2, 3}, {0, 3, 1},  // -z
    };
    // A mirroring scale turns the winding inside out.
    const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.0f;
    for (const auto& f : kFaces) {
        if (mirrored)
            triangles.insert(triangles.end(), {base + f[0], base + f[2], base + f[1]});
        else
            triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2]});
    }
}

}  // namespace engine
