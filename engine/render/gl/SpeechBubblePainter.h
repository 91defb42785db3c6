// Draws the speech-bubble kit's bubbles over the scene, one look per bubble style, each
// placed over the point its object stands at on screen: part of the UI painter, kept apart
// from the rest of its looks.
#pragma once

namespace engine {

class FontCache;
class UiBatch;
class World;
struct Viewport;

class SpeechBubblePainter {
  public:
    // Adds the bubbles seen through the camera in use to `batch`; none without a camera.
    static void Draw(World& world, const Viewport& viewport, UiBatch& batch, FontCache& fonts);
};

}  // namespace engine
