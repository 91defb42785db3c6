/*
 * Walks the whole scene depth first, builds a mesh from each surface's own geometry and settings,
 * and adds a line for each build with nothing to walk on.
 */
#include "app/runner/NavMeshCheck.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSurface.h"

namespace runner {

namespace {
void Visit(const engine::GameObject& go, const std::string& file, std::vector<std::string>& out) {
    for (const engine::NavMeshSurface* s : go.GetComponents<engine::NavMeshSurface>()) {
        const engine::NavMeshBuilder::Result built =
            engine::NavMeshBuilder::Build(s->CollectGeometry(), s->settings());
        // Both parts are needed: a mesh with zero polygons is reported just like a build that gave
        // no mesh.
        if (built.mesh && built.polygons > 0) continue;
        // The builder's own error is preferred; the general wording stands in when it gave none.
        out.push_back(file + ": " + go.Path() + ": engine::NavMeshSurface: no walkable polygon (" +
                      (built.error.empty() ? "the colliders below leave no room for its agent"
                                           : built.error) +
                      ")");
    }
    for (const auto& child : go.children())
        Visit(*child, file, out);
}
}  // namespace

std::vector<std::string> NavMeshCheck::Check(const engine::Scene& scene, const std::string& file) {
    std::vector<std::string> out;
    for (const auto& root : scene.roots())
        Visit(*root, file, out);
    return out;
}

}  // namespace runner
