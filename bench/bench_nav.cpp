// Navigation: building the mesh of scene "1" (the shared house and street, as its level
// loads), a path query across it, and one fixed step of 50 agents walking the street both ways
// through each other: the engine's step (its bookkeeping around the crowd: moved objects,
// parameters, arrival, transforms and headings) against Detour's own dtCrowd::update for the same
// agents on the same mesh.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "app/runner/Game.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/SceneManager.h"

namespace {

constexpr int kAgents = 50;

struct House {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>(runner::Game::Classes());
    engine::NavMeshSurface* surface = nullptr;
    House() {
        world->scenes().LoadNow("1");
        if (engine::GameObject* house = world->Find("House"))
            surface = house->GetComponent<engine::NavMeshSurface>();
    }
};

// Each agent's two ends of the street; odd ones walk north, even ones south.
glm::vec3 End(int i, bool first) {
    const float x = 25.0f + static_cast<float>(i % 7);
    const float z = -45.0f + static_cast<float>(i / 7) * 2.5f;
    const bool north = (i % 2 == 1) == first;
    return {x, 0.0f, north ? z : z + 120.0f};
}

void BM_BuildHouseNavMesh(benchmark::State& state) {
    House h;
    if (!h.surface) {
        state.SkipWithError("scene 1 has no navigation mesh on House");
        return;
    }
    // The scene's own cell size, or another one (centimetres) to compare.
    if (state.range(0) > 0) h.surface->voxelSize = static_cast<float>(state.range(0)) / 100.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(h.surface->BuildNavMesh());

    state.counters["polygons"] = h.surface->polygonCount();
}
BENCHMARK(BM_BuildHouseNavMesh)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

// The autopilot's walk query: from the bedroom, through the house and out of the front
// door, to the school's door across the town.
void BM_FindPathBedroomToSchool(benchmark::State& state) {
    House h;
    engine::NavMesh* mesh = h.surface ? h.surface->navMesh() : nullptr;
    if (!mesh) {
        state.SkipWithError("scene 1 has no navigation mesh on House");
        return;
    }
    std::size_t corners = 0;
    for (auto _ : state) {
        const std::vector<glm::vec3> path =
            mesh->FindPath({-8.0f, 0.0f, 6.0f}, {28.0f, 0.0f, 60.0f});
        corners = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_FindPathBedroomToSchool)->Unit(benchmark::kMicrosecond);

void BM_EngineCrowdStep(benchmark::State& state) {
    House h;
    std::vector<engine::NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        engine::GameObject& go = h.world->CreateGameObject("Walker");
        go.transform().setPosition(End(i, true));
        agents.push_back(go.AddComponent<engine::NavMeshAgent>());
    }
    for (int i = 0; i < kAgents; ++i)
        agents[static_cast<std::size_t>(i)]->SetDestination(End(i, false));
    engine::Navigation* nav = engine::Navigation::Find(*h.world);
    std::vector<bool> outward(kAgents, true);
    for (auto _ : state) {
        nav->FixedStep();
        // Walking back and forth, so the crowd never settles.
        for (int i = 0; i < kAgents; ++i) {
            engine::NavMeshAgent& a = *agents[static_cast<std::size_t>(i)];
            if (a.pathPending() || a.remainingDistance() >= 0.5f) continue;
            outward[static_cast<std::size_t>(i)] = !outward[static_cast<std::size_t>(i)];
            a.SetDestination(End(i, !outward[static_cast<std::size_t>(i)]));
        }
    }
}
BENCHMARK(BM_EngineCrowdStep)->Unit(benchmark::kMicrosecond);

void BM_DetourCrowdUpdate(benchmark::State& state) {
    House h;
    dtNavMesh* mesh = h.surface->navMesh()->detourMesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(mesh, 2048);
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(256, 2.0f, mesh);
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 3;
    avoid.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(3, &avoid);
    // As the engine's agents are set up: its default agent.
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    const float reach[3] = {2.0f, 4.0f, 2.0f};
    auto target = [&](int agent, const glm::vec3& at) {
        const float pos[3] = {at.x, at.y, at.z};
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(pos, reach, crowd->getFilter(0), &ref, nearest);
        crowd->requestMoveTarget(agent, ref, nearest);
    };
    for (int i = 0; i < kAgents; ++i) {
        const glm::vec3 at = End(i, true);
        const float pos[3] = {at.x, at.y, at.z};
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(pos, reach, crowd->getFilter(0), &ref, nearest);
        crowd->addAgent(nearest, &p);
    }
    for (int i = 0; i < kAgents; ++i)
        target(i, End(i, false));
    std::vector<bool> outward(kAgents, true);
    for (auto _ : state) {
        crowd->update(0.02f, nullptr);
        for (int i = 0; i < kAgents; ++i) {
            const dtCrowdAgent* a = crowd->getAgent(i);
            if (a->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
            const glm::vec3 pos(a->npos[0], a->npos[1], a->npos[2]);
            const glm::vec3 goal(a->targetPos[0], a->targetPos[1], a->targetPos[2]);
            if (glm::distance(pos, goal) >= 0.5f) continue;
            outward[static_cast<std::size_t>(i)] = !outward[static_cast<std::size_t>(i)];
            target(i, End(i, !outward[static_cast<std::size_t>(i)]));
        }
    }
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
}
BENCHMARK(BM_DetourCrowdUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
