// `homeday check`'s look at navigation meshes: every surface of a scene, active or not,
// is built as the game would build it, and one that yields no walkable polygon is named
// (a level whose walkers would stand still).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace runner {

class NavMeshCheck {
  public:
    // One warning line per surface with nothing walkable.
    static std::vector<std::string> Check(const engine::Scene& scene, const std::string& file);
};

}  // namespace runner
