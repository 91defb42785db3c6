// A camera: what the player sees is drawn by the enabled camera that the scene uses.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class Camera : public Behaviour {
  public:
    float fieldOfView = 60.0f;
    bool orthographic = false;
    // Half the view's height in world units, for a parallel camera.
    float orthographicSize = 5.0f;
    float nearClip = 0.1f;
    float farClip = 500.0f;
    // Cameras with a higher depth draw later, over the others.
    float depth = 0.0f;
    // What the view is cleared to before the scene is drawn.
    glm::vec4 backgroundColor{0.55f, 0.74f, 0.90f, 1.0f};

    static void Describe(ClassBuilder<Camera>& c) {
        c.field("fieldOfView", &Camera::fieldOfView);
        c.field("orthographic", &Camera::orthographic);
        c.field("orthographicSize", &Camera::orthographicSize);
        c.field("nearClip", &Camera::nearClip);
        c.field("farClip", &Camera::farClip);
        c.field("depth", &Camera::depth);
        c.field("backgroundColor", &Camera::backgroundColor);
    }
};

}  // namespace engine
