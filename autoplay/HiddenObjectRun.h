// `--autoplay hiddenobject`: from the main menu, the "Find it!" button, then one round of
// the search played to its win by the hidden-object skill. Prints what it did and the
// round's time, or where it got stuck.
#pragma once

#include <ostream>

#include "autoplay/Hands.h"

namespace engine {
class World;
}  // namespace engine

namespace autoplay {

class HiddenObjectRun {
  public:
    // The menu's button that opens the search, by the words it shows.
    static constexpr const char* kMenuButtonText = "Find it!";
    static constexpr const char* kScene = "HiddenObject";

    struct Options {
        double dt = 0.02;
        // Seconds of game time the whole run may take.
        double limit = 120.0;
    };

    // Plays from the menu (the world's active scene) to the first round won. True when
    // it was won; the frames run on `world` with `dt` each.
    static bool Play(engine::World& world, const Hands::PressCheck& pressCheck, std::ostream& out,
                     const Options& options);
};

}  // namespace autoplay
