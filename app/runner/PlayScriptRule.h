// The rule for playthrough scripts, the scripts whose file name starts with "play_": they
// finish a level with what a player has and nothing else. docs/script-format.md states
// the rule; the runner applies it to every such script it plays, and `homeday check-play`
// checks the files without playing them.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner/Script.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace runner {

class PlayScriptRule {
  public:
    // Whether the rule applies to the script at `path` (its file name starts with "play_").
    static bool AppliesTo(std::string_view path);

    // Every line a player could not do, as "FILE:LINE: message".
    static std::vector<std::string> Check(const std::vector<Command>& commands,
                                          const std::string& file);

    // Why a player could not press the button on `object` now ("" when they can): it must be
    // on screen (active, on an enabled canvas) and an enabled, interactable button.
    static std::string PressProblem(const engine::World& world, const engine::GameObject& object);

    // `homeday check-play`: parses and checks the scripts; a folder stands for the play_
    // scripts in it. Prints every problem; returns how many there were.
    static int CheckFiles(const std::vector<std::string>& paths, std::ostream& out);
};

}  // namespace runner
