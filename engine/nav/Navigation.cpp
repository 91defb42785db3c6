/*
 * Keeps the surfaces and agents of one world and drives them each fixed step: agents hand over
 * their changes, the crowds of active surfaces step, agents read the result. The world holds a
 * plain pointer, while surfaces and agents share ownership, so the system goes when the last owner
 * lets go. Its lists hold plain pointers too, so each member has to remove itself before it dies.
 */
#include "engine/nav/Navigation.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

std::shared_ptr<Navigation> Navigation::For(World& world) {
    if (Navigation* existing = world.Service<Navigation>()) {
        // The lock fails once the last owner is gone, and a new system is made instead.
        if (auto owned = existing->weak_from_this().lock()) return owned;
    }
    return std::make_shared<Navigation>(world);
}

Navigation* Navigation::Find(const World& world) {
    return world.Service<Navigation>();
}

Navigation::Navigation(World& world) : world_(world) {
    world_.AddSystem(this);
    world_.SetService<Navigation>(this);
}

Navigation::~Navigation() {
    // For may have put a newer system in place by now; that one must stay registered.
    if (world_.Service<Navigation>() == this) world_.SetService<Navigation>(nullptr);
    world_.RemoveSystem(this);
}

void Navigation::AddSurface(NavMeshSurface& s) {
    if (std::find(surfaces_.begin(), surfaces_.end(), &s) == surfaces_.end())
        surfaces_.push_back(&s);
}

void Navigation::RemoveSurface(NavMeshSurface& s) {
    std::erase(surfaces_, &s);
}

void Navigation::AddAgent(NavMeshAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
}

void Navigation::RemoveAgent(NavMeshAgent& a) {
    std::erase(agents_, &a);
}

NavMesh* Navigation::MeshAt(const glm::vec3& p) const {
    // The first match in order of registration wins, not the nearest mesh.
    for (NavMeshSurface* s : surfaces_) {
        NavMesh* mesh = s->navMesh();
        glm::vec3 on;
        if (mesh && s->isActiveAndEnabled() && mesh->NearestPoint(p, on)) return mesh;
    }
    return nullptr;
}

std::shared_ptr<NavMesh> Navigation::SharedMesh(const NavMesh& mesh) const {
    for (NavMeshSurface* s : surfaces_)
        if (s->navMesh() == &mesh) return s->sharedMesh();
    return nullptr;
}

bool Navigation::Steps(const NavMesh& mesh) const {
    // A rebuilt surface holds another mesh, so the old address matches none and its agents leave.
    for (NavMeshSurface* s : surfaces_)
        if (s->navMesh() == &mesh && s->isActiveAndEnabled()) return true;
    return false;
}

void Navigation::FixedStep() {
    const float dt = world_.time().fixedDeltaTime();
    // Agents only join and leave from their own hooks, never during these walks.
    for (NavMeshAgent* a : agents_)
        a->BeforeStep();
    for (NavMeshSurface* s : surfaces_)
        if (NavMesh* mesh = s->navMesh(); mesh && s->isActiveAndEnabled()) mesh->Step(dt);
    for (NavMeshAgent* a : agents_)
        a->AfterStep(dt);
}

}  // namespace engine
