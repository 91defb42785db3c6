// `homeday check`: builds scene and template files the way the game would and reports
// every error with file, object path and field.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace runner {

class SceneCheck {
  public:
    // Folders are searched for .json files and .xml question lists. Returns the number of errors
    // found.
    static int Run(const std::vector<std::string>& paths, std::ostream& out);
};

}  // namespace runner
