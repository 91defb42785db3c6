/*
 * Works out which part of the window the game covers: GameAspect picks the shape from the scene
 * and orientation, and Letterbox fits it into the window size.
 */
#include "engine/platform/Screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace engine {

void Screen::SetWindowSize(int width, int height) {
    windowWidth_ = std::max(width, 1);
    windowHeight_ = std::max(height, 1);
}

void Screen::SetTextScale(float scale) {
    // Infinity is ignored like NaN, not clamped to the maximum.
    if (std::isfinite(scale)) textScale_ = std::clamp(scale, kMinTextScale, kMaxTextScale);
}

Viewport Screen::Letterbox(int width, int height, float aspect) {
    if (width <= 0 || height <= 0) return {};
    // Written as a negation so that NaN, which fails every comparison, lands here too.
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) return {0, 0, width, height};
    Viewport v{0, 0, width, height};
    if (static_cast<float>(width) > static_cast<float>(height) * aspect) {
        // At 16:9, 2560x1080 becomes 1920 wide with x = 320; 1280x1024 takes the other branch, 720
        // high with y = 152.
        v.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * aspect)));
        v.x = (width - v.width) / 2;
    } else {
        v.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) / aspect)));
        v.y = (height - v.height) / 2;
    }
    return v;
}

float Screen::GameAspect(const World& world) {
    if (world.activeScene().fillsWindow()) return 0.0f;
    const Platform* platform = world.Service<Platform>();
    if (platform && (platform->orientation() == ScreenOrientation::Portrait ||
                     platform->orientation() == ScreenOrientation::PortraitUpsideDown))
        return 9.0f / 16.0f;
    return 16.0f / 9.0f;
}

}  // namespace engine
