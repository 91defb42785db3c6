// The game as it is now, drawn offscreen (a hidden window's GL context and a framebuffer
// of the asked size) and written to a PNG: `homeday --screenshot`, the docs' pictures and
// the tests of what the player sees.
#pragma once

#include <string>

#include "app/runner/Game.h"

namespace player {

class Screenshot {
  public:
    // false with `error` set when there is no display, no ES 3 context or the file cannot
    // be written.
    static bool Take(runner::Game& game, const std::string& file, int width, int height,
                     std::string* error);
};

}  // namespace player
