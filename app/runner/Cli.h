// The `homeday` command line: the headless runner, `check` and `schema`.
#pragma once

#include <ostream>

namespace runner {

class Cli {
  public:
    // Returns the process exit status: 0 ok, 1 a failed run or check, 2 bad usage.
    static int Main(int argc, char** argv, std::ostream& out, std::ostream& err);
};

}  // namespace runner
