// What a camera sees: view and projection for a viewport, screen points to rays and world
// points to the screen, and which camera the scene is seen through. Headless: the window
// player hit-tests touches with it, the renderer draws with it.
//
// Cameras look along their object's +Z with +Y up and +X to the right of the screen.
// Screen points are framebuffer pixels from the bottom left, the viewport in the same.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/Ray.h"
#include "engine/render/Viewport.h"

namespace engine {

class Camera;
class World;

class CameraMath {
  public:
    // World to eye space, from the camera's world position and rotation (scale ignored).
    static glm::mat4 View(const Camera& camera);
    // Perspective with the vertical fieldOfView in degrees, or parallel with
    // orthographicSize half the view height; out-of-range settings are clamped to usable
    // ones rather than producing a singular matrix.
    static glm::mat4 Projection(const Camera& camera, const Viewport& viewport);
    static glm::mat4 ViewProjection(const Camera& camera, const Viewport& viewport) {
        return Projection(camera, viewport) * View(camera);
    }

    // From the near plane through `point`.
    static Ray ScreenPointToRay(const Camera& camera, const Viewport& viewport, glm::vec2 point);
    // x, y: screen pixels; z: distance in front of the camera along its forward axis
    // (negative behind it, where x and y mean nothing).
    static glm::vec3 WorldToScreen(const Camera& camera, const Viewport& viewport,
                                   const glm::vec3& world);

    // The enabled camera on an active object with the highest depth (ties: the last one
    // found in scene order, the persistent scene after the active one), or nullptr.
    static Camera* ActiveCamera(World& world);
};

}  // namespace engine
