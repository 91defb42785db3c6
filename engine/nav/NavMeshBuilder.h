// Builds a Detour navigation mesh from a triangle soup with Recast: the soup is voxelised
// tile by tile, the floors a walker of the settings fits on are kept, and their polygons
// become the mesh's tiles. A mesh no wider than one tile is a single tile.
#pragma once

#include <memory>
#include <string>

#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavGeometry.h"

class dtNavMesh;

namespace engine {

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using DetourMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

class NavMeshBuilder {
  public:
    struct Result {
        DetourMeshPtr mesh;  // null when the build failed
        int tiles = 0;       // tiles that hold polygons
        int polygons = 0;
        std::string error;
    };
    static Result Build(const NavGeometry& geometry, const NavBuildSettings& settings);
};

}  // namespace engine
