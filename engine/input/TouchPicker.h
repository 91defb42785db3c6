// Which object a finger at a screen point touches: the collider under it, 3D (triggers
// too) or 2D. 2D colliders are met where the touch ray crosses each one's z plane, so
// orthographic and perspective cameras pick alike; the nearest along the ray wins, of 2D
// colliders at the same depth the newest, and a 3D collider only when it is nearer. The
// window's pointer and the runner's `touch` both pick through here.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/Ray.h"
#include "engine/render/Viewport.h"

namespace engine {

class Camera;
class GameObject;
class World;

class TouchPicker {
  public:
    // The object whose collider the ray meets first, or null.
    static GameObject* Along(World& world, const Ray& ray);
    // Through a screen point (framebuffer pixels from the bottom left) of `camera`.
    static GameObject* At(World& world, const Camera& camera, const Viewport& viewport,
                          glm::vec2 point);
    // What a finger on the centre of the object's 2D collider touches, seen through the
    // active camera on a screen of `screenSize` pixels: the object, or one lying nearer
    // there. Null when the object has no live 2D collider, there is no camera, or the
    // centre is off the screen.
    static GameObject* AtCentreOf(World& world, const GameObject& target, glm::vec2 screenSize);
};

}  // namespace engine
