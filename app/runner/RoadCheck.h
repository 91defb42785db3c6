// `homeday check`'s look at the roads cars drive themselves on: each `world::RoadNetwork`
// of a scene is asked for the faults of its layout (a link to no node, a node with no way
// in or on), so a level designer hears of them before a driver gets lost.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace runner {

class RoadCheck {
  public:
    // One warning line per fault.
    static std::vector<std::string> Check(const engine::Scene& scene, const std::string& file);
};

}  // namespace runner
