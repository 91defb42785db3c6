// An SDL window with an OpenGL ES 3.0 context made current on the calling thread: a
// visible, resizable one for the player, or a hidden one for offscreen drawing (tests,
// screenshots, benchmarks).
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class GlContext {
  public:
    struct Options {
        std::string title = "Homeday";
        int width = 1280, height = 720;
        bool hidden = false;
        bool resizable = true;
        bool vsync = true;
    };

    // nullptr when there is no display or no ES 3 context; `error` then says why.
    static std::unique_ptr<GlContext> Create(const Options& options, std::string* error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    // Framebuffer pixels, which differ from window units on high-density screens.
    void DrawableSize(int* width, int* height) const;
    void Swap();
    void MakeCurrent();
    // "OpenGL ES 3.2 Mesa 22.3.6" and the like.
    std::string Version() const;

  private:
    GlContext(SDL_Window* window, void* context) : window_(window), context_(context) {}
    SDL_Window* window_;
    void* context_;
};

}  // namespace engine
