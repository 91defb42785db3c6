// Draws the speech-bubble kit's bubbles over the scene in the look file's style for each
// bubble style (a plain box without one), each placed over the point its object stands at
// on screen: part of the UI painter, kept apart from the rest of its looks.
#pragma once

namespace engine {

class FontCache;
class UiBatch;
class UiLooks;
class World;
struct Viewport;

class SpeechBubblePainter {
  public:
    // Adds the bubbles seen through the camera in use to `batch`; none without a camera.
    static void Draw(World& world, const Viewport& viewport, UiBatch& batch, FontCache& fonts,
                     const UiLooks* looks);
};

}  // namespace engine
