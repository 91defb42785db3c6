// The rule of `homeday check` that every level can be played to its end: a level (a root
// object holding a mission::LevelManager) needs a checkpoint chain, a mission::CheckPointSystem
// somewhere under it. A level whose tasks are reported by other means (a quiz, a dance game)
// carries a component whose class description has the trait "reportsTasks"; such a level
// without a chain is only warned about, since nothing here can tell that it completes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/reflect/Registry.h"

namespace runner {

class LevelChainCheck {
  public:
    static constexpr const char* kReportsTasks = "reportsTasks";

    struct Finding {
        bool error = true;  // false: a warning
        std::string message;
    };

    // Findings for the levels among the scene's roots, each message starting with `file`.
    static std::vector<Finding> Check(const engine::Scene& scene, const engine::Registry& classes,
                                      const std::string& file);
};

}  // namespace runner
