/*
 * Turns the solid colliders of an object and those below it into boxes, has the builder make a
 * mesh of them and holds it for the agents. Awake registers with the navigation system and then
 * builds; BuildNavMesh can be called again later. Each successful build makes a new NavMesh
 * object, and agents notice the change because Navigation::Steps compares mesh addresses.
 */
#include "engine/nav/NavMeshSurface.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

// Colliders of `go` and below, down to an object with a rigid body (those move).
void Collect(const GameObject& go, NavGeometry& out) {
    // Returning here cuts off the whole subtree, so a static collider below a rigid body is left
    // out too.
    if (!go.activeSelf() || go.GetComponent<Rigidbody>()) return;
    const glm::mat4 toWorld = go.transform().localToWorldMatrix();
    for (const auto& comp : go.components()) {
        const auto* c = dynamic_cast<const Collider*>(comp.get());
        if (!c || c->isTrigger || !c->enabled()) continue;
        // Spheres and capsules stand in as the boxes around them: obstacles, not floors.
        glm::vec3 size(1.0f);
        // A capsule's height is held to at least its diameter: radius 0.5 and height 0.6 give a
        // box 1 by 1 by 1. Another kind of collider keeps the unit size.
        if (const auto* b = dynamic_cast<const BoxCollider*>(c))
            size = b->size;
        else if (const auto* s = dynamic_cast<const SphereCollider*>(c))
            size = glm::vec3(s->radius * 2.0f);
        else if (const auto* k = dynamic_cast<const CapsuleCollider*>(c))
            size = glm::vec3(k->radius * 2.0f, std::max(k->height, k->radius * 2.0f),
                             k->radius * 2.0f);
        // Applied right to left: the unit box is scaled, moved to the collider's centre, then
        // taken into the world.
        out.AddBox(glm::scale(glm::translate(toWorld, c->center), size));
    }
    for (const auto& child : go.children())
        Collect(*child, out);
}

}  // namespace

NavMeshSurface::~NavMeshSurface() {
    if (nav_) nav_->RemoveSurface(*this);
}

void NavMeshSurface::Describe(ClassBuilder<NavMeshSurface>& c) {
    c.field("agentRadius", &NavMeshSurface::agentRadius);
    c.field("agentHeight", &NavMeshSurface::agentHeight);
    c.field("agentClimb", &NavMeshSurface::agentClimb);
    c.field("agentSlope", &NavMeshSurface::agentSlope);
    c.field("voxelSize", &NavMeshSurface::voxelSize);
    c.field("tileSize", &NavMeshSurface::tileSize);
}

void NavMeshSurface::Awake() {
    nav_ = Navigation::For(world());
    nav_->AddSurface(*this);
    BuildNavMesh();
}

void NavMeshSurface::OnDestroy() {
    if (nav_) nav_->RemoveSurface(*this);
    nav_.reset();
    mesh_.reset();
}

NavBuildSettings NavMeshSurface::settings() const {
    return {agentRadius, agentHeight, agentClimb, agentSlope, voxelSize, tileSize};
}

NavGeometry NavMeshSurface::CollectGeometry() const {
    NavGeometry geo;
    Collect(gameObject(), geo);
    return geo;
}

int NavMeshSurface::polygonCount() const {
    return mesh_ ? mesh_->polygonCount() : 0;
}

bool NavMeshSurface::BuildNavMesh() {
    // Dropped first, so a failed build leaves no mesh, not a stale one. Agents still in the old
    // crowd share its ownership until they leave.
    mesh_.reset();
    NavMeshBuilder::Result built = NavMeshBuilder::Build(CollectGeometry(), settings());
    const std::string where = "navigation mesh of '" + gameObject().Path() + "'";
    if (!built.mesh) {
        world().log().Warning(where + ": " + built.error);
        return false;
    }
    // The builder also returns a mesh when no tile had floor.
    if (built.polygons == 0) {
        world().log().Warning(where + ": nothing walkable");
        return false;
    }
    mesh_ = std::make_shared<NavMesh>(std::move(built.mesh));
    return true;
}

}  // namespace engine
