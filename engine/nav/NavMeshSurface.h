// A navigation mesh built from the level's own geometry: put on a scene root, it gathers
// the static solid colliders below it (not under a rigid body, not triggers) and builds
// the walkable floor for a walker of its agent fields when its scene is built, before any
// component starts. Large levels are built in tiles.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavGeometry.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class NavMesh;
class Navigation;

class NavMeshSurface : public Behaviour {
  public:
    float agentRadius = 0.35f;
    float agentHeight = 1.8f;
    float agentClimb = 0.4f;
    // Degrees.
    float agentSlope = 45.0f;
    // Sampling cell width; 0 picks half the radius.
    float voxelSize = 0.0f;
    // Tile edge in cells.
    int tileSize = 128;

    ~NavMeshSurface() override;
    void Awake() override;
    void OnDestroy() override;

    // Builds again from the colliders as they stand now; false (and logged) when nothing
    // walkable comes of it.
    bool BuildNavMesh();
    // The built mesh, or null.
    NavMesh* navMesh() const { return mesh_.get(); }
    std::shared_ptr<NavMesh> sharedMesh() const { return mesh_; }
    int polygonCount() const;
    // The solid colliders below this object as triangles, in world space.
    NavGeometry CollectGeometry() const;
    NavBuildSettings settings() const;

    static void Describe(ClassBuilder<NavMeshSurface>& c);

  private:
    std::shared_ptr<Navigation> nav_;
    std::shared_ptr<NavMesh> mesh_;
};

}  // namespace engine
