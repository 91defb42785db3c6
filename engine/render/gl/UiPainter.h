// Draws the UI of a world (canvases in order, images, texts, buttons, dropdowns, sliders),
// the screen fader's cover and the ad overlay, over the scene. An image without a picture
// takes its look by sprite name from the assets folder's look file (engine/ui/UiLooks.h).
#pragma once

#include <memory>

namespace engine {

class AssetFiles;
class TextureCache;
class World;
struct Viewport;

class UiPainter {
  public:
    UiPainter(const AssetFiles& assets, TextureCache& textures);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Returns the draw calls it made.
    int Draw(World& world, const Viewport& viewport);

    void ForgetGpuObjects();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
