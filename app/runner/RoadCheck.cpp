#include "app/runner/RoadCheck.h"

#include "engine/core/GameObject.h"
#include "world/RoadNetwork.h"

namespace runner {

namespace {
void Visit(const engine::GameObject& go, const std::string& file, std::vector<std::string>& out) {
    for (const world::RoadNetwork* roads : go.GetComponents<world::RoadNetwork>())
        for (const std::string& p : roads->Problems())
            out.push_back(file + ": world::RoadNetwork: " + p);
    for (const auto& child : go.children())
        Visit(*child, file, out);
}
}  // namespace

std::vector<std::string> RoadCheck::Check(const engine::Scene& scene, const std::string& file) {
    std::vector<std::string> out;
    for (const auto& root : scene.roots())
        Visit(*root, file, out);
    return out;
}

}  // namespace runner
