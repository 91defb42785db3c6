// `homeday --headless --autoplay N`: the autopilot plays level N as a player would and
// prints its tasks, its time and where it got stuck; `--autoplay all --soak MINUTES`
// plays the twelve levels in a loop in one process and checks that memory stays flat
// and that the log holds no error (docs/autoplay.md).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/runner/Game.h"

namespace runner {

class AutoplayRun {
  public:
    struct Options {
        std::vector<int> levels;
        // Minutes of real time to go on looping; 0 plays the levels once.
        double soakMinutes = 0.0;
        double dt = 0.02;
        std::optional<std::uint64_t> seed;
        bool failOnError = false;
        Game::Options game;
    };

    static constexpr int kLevels = 12;
    // Memory after the first loop may grow by less than this fraction.
    static constexpr double kMaxGrowth = 0.05;

    // "all", a level's number, or numbers joined by commas; "" when fine, else why not.
    static std::string ParseLevels(const std::string& text, std::vector<int>& levels);
    // The exit status: 0 every level won (and, soaking, memory flat and no error line).
    static int Run(const Options& options, std::ostream& out, std::ostream& err);
    // The process's resident memory in bytes, 0 where it cannot be read.
    static std::size_t ResidentBytes();
};

}  // namespace runner
