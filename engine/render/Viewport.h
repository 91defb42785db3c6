// A rectangle of framebuffer pixels, origin at the bottom left (as OpenGL counts them).
#pragma once

namespace engine {

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

}  // namespace engine
