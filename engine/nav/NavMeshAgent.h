// A walker on a navigation mesh. It joins the crowd of the mesh it stands on, walks to
// the destination it is given along the mesh, and its object follows the crowd's position
// each fixed step, turned to face its motion. An agent that was never given a destination
// reads no path pending and a remaining distance of 0.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavMesh.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class Navigation;

class NavMeshAgent : public Behaviour {
  public:
    float speed = 3.5f;
    // Degrees per second.
    float angularSpeed = 120.0f;
    float acceleration = 8.0f;
    // The agent stops this far along the path from its destination.
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    // Holds the agent where it is (slowing at its acceleration); its path is kept.
    bool isStopped = false;

    ~NavMeshAgent() override;
    void OnEnable() override;
    void OnDisable() override;

    // Walks to the nearest point of the mesh to `point`. False, with a warning the first
    // time, when no mesh lies within reach of it or of the agent: the agent then stands.
    bool SetDestination(const glm::vec3& point);
    void ResetPath();
    bool pathPending() const;
    float remainingDistance() const;
    // World space, metres per second.
    glm::vec3 velocity() const;
    bool hasPath() const { return hasDestination_; }
    // The path found ends short of the destination: the agent goes as near as it can.
    bool pathPartial() const;
    // Where the agent is going, on the mesh.
    glm::vec3 destination() const { return destination_; }
    bool isOnNavMesh() const { return slot_ >= 0; }

    // Called by the navigation system around each crowd step.
    void BeforeStep();
    void AfterStep(float dt);

    static void Describe(ClassBuilder<NavMeshAgent>& c);

  private:
    bool Join();
    void Leave();
    NavMesh::AgentParams Params() const;
    void WarnOnce(bool& warned, const std::string& text);

    std::shared_ptr<Navigation> nav_;
    std::shared_ptr<NavMesh> mesh_;
    int slot_ = -1;
    NavMesh::AgentParams pushed_;
    NavMesh::AgentState state_;
    glm::vec3 placed_{0.0f};
    glm::vec3 destination_{0.0f};
    bool hasDestination_ = false;
    bool requested_ = false;  // a move asked for that the crowd has not taken yet
    bool arrived_ = false;
    bool warnedOffMesh_ = false;
    bool warnedNoTarget_ = false;
};

}  // namespace engine
