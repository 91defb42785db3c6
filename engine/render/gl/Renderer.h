// Draws a world into the current OpenGL ES 3 framebuffer: the scene through its camera,
// then the UI on top. Needs a current GL context for its whole life.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AssetFiles;
class World;

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

struct RenderStats {
    int drawCalls = 0;
    int meshes = 0;
};

class Renderer {
  public:
    explicit Renderer(const AssetFiles& assets);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A framebuffer of width x height drawable pixels; the game is letterboxed into it.
    void Draw(World& world, int width, int height);

    // Of the last Draw: where the game was drawn, and what it cost.
    const Viewport& viewport() const;
    const RenderStats& stats() const;

    // RGBA, top row first, of the current framebuffer.
    static std::vector<std::uint8_t> ReadPixels(int width, int height);

    // The GL context was lost (an Android app sent to the background): forget every GL
    // object without deleting it; the next Draw rebuilds them.
    void ForgetGpuObjects();

    // The letterboxed area of aspect `aspect` (width / height) centred in width x height.
    static Viewport Letterbox(int width, int height, float aspect);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
