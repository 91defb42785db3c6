// One world's navigation: the meshes its surfaces built and the agents that walk on them.
// It joins the world as a system and steps every mesh's crowd at each fixed step, in
// scaled game time, so a time scale near 0 all but stops the walkers and a headless run
// is repeatable. Made on demand by the first surface or agent, gone with the last.
#pragma once

#include <memory>

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"

namespace engine {

class NavMesh;
class NavMeshAgent;
class NavMeshSurface;
class World;

class Navigation : public WorldSystem, public std::enable_shared_from_this<Navigation> {
  public:
    static std::shared_ptr<Navigation> For(World& world);
    static Navigation* Find(const World& world);

    explicit Navigation(World& world);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    void FixedStep() override;

    void AddSurface(NavMeshSurface& s);
    void RemoveSurface(NavMeshSurface& s);
    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);

    // The first live mesh with a point within reach of p.
    NavMesh* MeshAt(const glm::vec3& p) const;
    // The same mesh, held, so that an agent outlives its surface safely.
    std::shared_ptr<NavMesh> SharedMesh(const NavMesh& mesh) const;
    // Whether a live surface still steps this mesh.
    bool Steps(const NavMesh& mesh) const;
    const std::vector<NavMeshSurface*>& surfaces() const { return surfaces_; }
    std::size_t agentCount() const { return agents_.size(); }

  private:
    World& world_;
    std::vector<NavMeshSurface*> surfaces_;
    std::vector<NavMeshAgent*> agents_;
};

}  // namespace engine
