// The `homeday` command line: the window player, the headless runner, screenshots,
// `check` and `schema`. The runner library knows no window: main() passes the player's
// entry points in, and tests pass their own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/runner/Game.h"
#include "app/runner/Script.h"

namespace runner {

class Cli {
  public:
    struct WindowRequest {
        std::string scene;
        Game::Options game;
        std::optional<std::uint64_t> seed;
        // Quit after this many frames; 0: play until the window is closed.
        std::int64_t frames = 0;
        // Records the run from its start into this file (--record); empty: only F9 does.
        std::string record;
        // A script played as input in real time (--script), then the window closes.
        std::string scriptName;
        std::vector<Command> script;
    };
    struct Player {
        // Plays in a window; returns the exit status.
        std::function<int(const WindowRequest&, std::ostream& out, std::ostream& err)> window;
        // Draws the game as it is now into a PNG file of width x height pixels; false
        // with `error` set when there is no display or the file cannot be written.
        std::function<bool(Game& game, const std::string& file, int width, int height,
                           std::string* error)>
            screenshot;
    };

    // The first scene of the game.
    static constexpr const char* kFirstScene = "splash";
    // The most --frames may ask for: more than two days of play at 50 frames a second.
    static constexpr std::int64_t kMaxFrames = 10'000'000;
    // The longest --dt, in seconds.
    static constexpr double kMaxDt = 1.0;

    // Returns the process exit status: 0 ok, 1 a failed run or check, 2 bad usage.
    static int Main(int argc, char** argv, std::ostream& out, std::ostream& err,
                    const Player& player = {});
};

}  // namespace runner
