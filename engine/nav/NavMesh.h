// One built navigation mesh with what walks on it: Detour's mesh, a query object for
// nearest points and a crowd of agents. Detour stays behind this header; the benchmark's
// bare-Detour baseline reaches the mesh through detourMesh().
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavMeshBuilder.h"

class dtNavMeshQuery;
class dtCrowd;

namespace engine {

class NavMesh {
  public:
    struct AgentParams {
        float radius = 0.5f;
        float height = 2.0f;
        float maxSpeed = 3.5f;
        float maxAcceleration = 8.0f;
        bool operator==(const AgentParams&) const = default;
    };
    struct AgentState {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        // A move was asked for and its path is not found yet.
        bool pending = false;
        // The path found ends short of the target (the target cannot be reached).
        bool partial = false;
        bool moving = false;
        // Along the path through the corners the crowd steers by, then straight on to the
        // target when the last corner known is not the end.
        float remaining = 0.0f;
        // Where the path ends: the target, or the nearest reachable point to it.
        glm::vec3 pathEnd{0.0f};
    };

    // How far a point may lie from the mesh and still count as on it.
    static constexpr glm::vec3 kReach{2.0f, 4.0f, 2.0f};

    explicit NavMesh(DetourMeshPtr mesh, int maxAgents = 256);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The nearest point of the mesh within `reach` of p.
    bool NearestPoint(const glm::vec3& p, glm::vec3& out, const glm::vec3& reach = kReach) const;
    int polygonCount() const;
    // The corners of the shortest walk over the mesh from `from` to `to` (each within
    // kReach of it): the first is the start, the last the end, or the reachable point
    // nearest to `to` when it cannot be reached (then *partial is set). Empty when either
    // end is off the mesh.
    std::vector<glm::vec3> FindPath(const glm::vec3& from, const glm::vec3& to,
                                    bool* partial = nullptr) const;
    // Every walkable polygon as triangles (three points each), raised by `lift`.
    std::vector<glm::vec3> Triangles(float lift = 0.0f) const;
    // The polygons' outlines as line segments (two points each), raised by `lift`.
    std::vector<glm::vec3> Outlines(float lift = 0.0f) const;

    // A crowd slot, or -1 when the crowd is full or pos is off the mesh.
    int AddAgent(const glm::vec3& pos, const AgentParams& params);
    void RemoveAgent(int agent);
    void SetParams(int agent, const AgentParams& params);
    // The target must be on the mesh (NearestPoint).
    bool RequestMove(int agent, const glm::vec3& target);
    void ResetMove(int agent);
    // Drops the move and stands the agent still at once.
    void Halt(int agent);
    AgentState State(int agent) const;
    // The crowd's step: paths, steering, avoidance, moves.
    void Step(float dt);

    dtNavMesh* detourMesh() const { return mesh_.get(); }

  private:
    DetourMeshPtr mesh_;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
};

}  // namespace engine
