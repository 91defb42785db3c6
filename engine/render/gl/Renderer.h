// Draws a world into the current OpenGL ES 3 framebuffer: the scene through its camera,
// then the UI on top. Needs a current GL context for its whole life. See docs/rendering.md.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Viewport.h"

namespace engine {

class AssetFiles;
class TextureCache;
class World;

struct RenderStats {
    int drawCalls = 0;  // the scene's and the UI's
    int meshes = 0;     // mesh renderers drawn
    int culled = 0;     // mesh renderers outside the view, not drawn
    int sprites = 0;
    int texts = 0;
    int uiDrawCalls = 0;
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

    // The letterboxed area of aspect `aspect` (width / height) centred in width x height;
    // the whole of it for aspect 0 (engine::Screen).
    static Viewport Letterbox(int width, int height, float aspect);
    // 16:9, 9:16 in portrait, or 0 for a scene that fills the window (engine::Screen).
    static float GameAspect(const World& world);

    // Draws the walkable polygons of the world's navigation meshes over the scene.
    void setShowNavMesh(bool on);

    // The pictures the scene and the UI are drawn with.
    TextureCache& textures();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
