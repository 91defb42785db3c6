// A small level for walkers: a flat floor of boxes under a root that carries the
// navigation-mesh surface, with walls added before the surface builds.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"

namespace testing_support {

class NavFloor {
  public:
    // The floor's top is at y 0, `size` metres square around the origin.
    explicit NavFloor(engine::World& world, float size = 20.0f)
        : world_(world), root_(world.CreateGameObject("Level")) {
        Box("Ground", {0.0f, -0.5f, 0.0f}, {size, 1.0f, size});
    }

    engine::GameObject& Box(const char* name, const glm::vec3& centre, const glm::vec3& size) {
        engine::GameObject& go = world_.CreateGameObject(name, &root_);
        go.transform().setPosition(centre);
        go.AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }
    // Builds the mesh from what stands now.
    engine::NavMeshSurface& Build(int tileSize = 128) {
        if (!surface_) {
            // Not yet active: the fields are set before it builds, as a scene file does.
            root_.SetActive(false);
            surface_ = root_.AddComponent<engine::NavMeshSurface>();
            surface_->tileSize = tileSize;
            root_.SetActive(true);
        }
        return *surface_;
    }
    // A walker standing at `at`.
    engine::NavMeshAgent& Walker(const char* name, const glm::vec3& at) {
        engine::GameObject& go = world_.CreateGameObject(name);
        go.transform().setPosition(at);
        return *go.AddComponent<engine::NavMeshAgent>();
    }
    engine::GameObject& root() { return root_; }

  private:
    engine::World& world_;
    engine::GameObject& root_;
    engine::NavMeshSurface* surface_ = nullptr;
};

}  // namespace testing_support
