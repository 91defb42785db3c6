// Feeds any bytes to the navigation-mesh builder as a level's colliders and its settings
// (scenes are outside data): boxes of any size, turn and place, and any agent. Beyond not
// crashing, a build either makes a mesh or says why not, and the mesh holds the polygons
// the build counted.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

namespace {
float Take(const std::uint8_t*& data, std::size_t& size) {
    float v = 0.0f;
    if (size >= sizeof v) {
        std::memcpy(&v, data, sizeof v);
        data += sizeof v;
        size -= sizeof v;
    }
    return v;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::NavBuildSettings s;
    s.agentRadius = Take(data, size);
    s.agentHeight = Take(data, size);
    s.agentClimb = Take(data, size);
    s.agentSlope = Take(data, size);
    s.voxelSize = Take(data, size);
    const float tile = Take(data, size);
    s.tileSize = std::abs(tile) < 1e6f ? static_cast<int>(tile) : 0;
    // Small levels only, so that one input builds in a moment.
    if (s.voxelSize != 0 && s.voxelSize < 0.2f) s.voxelSize = 0.2f;
    engine::NavGeometry geo;
    for (int box = 0; box < 16 && size >= 9 * sizeof(float); ++box) {
        glm::vec3 at, scale, turn;
        for (int k = 0; k < 3; ++k)
            at[k] = Take(data, size);
        for (int k = 0; k < 3; ++k)
            scale[k] = Take(data, size);
        for (int k = 0; k < 3; ++k)
            turn[k] = Take(data, size);
        if (glm::length(at) > 200.0f || glm::length(scale) > 200.0f) continue;
        glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
        if (glm::length(turn) > 0 && glm::length(turn) < 1e3f)
            m = glm::rotate(m, glm::length(turn), glm::normalize(turn));
        geo.AddBox(glm::scale(m, scale));
    }
    engine::NavMeshBuilder::Result built = engine::NavMeshBuilder::Build(geo, s);
    if (!built.mesh && built.error.empty()) std::abort();
    if (built.mesh) {
        const int polygons = built.polygons;
        const engine::NavMesh mesh(std::move(built.mesh));
        if (mesh.polygonCount() != polygons) std::abort();
        if (polygons > 0 && mesh.Triangles().empty()) std::abort();
    }
    return 0;
}
