// The size in pixels of the area the game is drawn in: the whole window for a scene that
// fills it, else the game's 16:9 area (9:16 in portrait) centred between bars. The window
// player tells it the drawable size each frame; the headless runner its --size. A world
// service.
#pragma once

#include "engine/render/Viewport.h"

namespace engine {

class World;

class Screen {
  public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    explicit Screen(const World& world) : world_(world) {}

    // The window's drawable pixels; sides below 1 count as 1.
    void SetWindowSize(int width, int height);
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }

    // Where the game is drawn in the window, for the active scene.
    Viewport Area() const { return Letterbox(windowWidth_, windowHeight_, GameAspect(world_)); }
    int width() const { return Area().width; }
    int height() const { return Area().height; }

    // The centred area of aspect `aspect` (width / height) in width x height; the whole of
    // it for an aspect of 0 (or one that is not a number).
    static Viewport Letterbox(int width, int height, float aspect);
    // 16:9, or 9:16 while the world's Platform service is in a portrait orientation; 0 (the
    // whole window) when the active scene fills the window.
    static float GameAspect(const World& world);

    // Every UI text is drawn this many times its font size (the player's text size);
    // kept within kMinTextScale..kMaxTextScale, a value that is not a number leaves it.
    static constexpr float kMinTextScale = 0.75f;
    static constexpr float kMaxTextScale = 1.5f;
    void SetTextScale(float scale);
    float textScale() const { return textScale_; }

  private:
    const World& world_;
    int windowWidth_ = kDefaultWidth;
    int windowHeight_ = kDefaultHeight;
    float textScale_ = 1.0f;
};

}  // namespace engine
