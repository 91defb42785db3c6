// The camera that shows a level's success: it circles its target about the world's up
// axis and keeps looking at it. The turn is per frame (scaled by the time scale), so it
// follows the frame rate and all but stops when the game is slowed after a failure.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/ClassBuilder.h"

namespace flow {

class EventCamera : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> StartPoint;
    engine::Ref<engine::Transform> Target;
    glm::vec3 Offset{0.0f};
    // Degrees per frame at time scale 1.
    float RotateSpeed = 0.0f;

    void Start() override;
    void Update() override;

    static void Describe(engine::ClassBuilder<EventCamera>& c) {
        c.field("StartPoint", &EventCamera::StartPoint);
        c.field("Target", &EventCamera::Target);
        c.field("Offset", &EventCamera::Offset);
        c.field("RotateSpeed", &EventCamera::RotateSpeed);
    }
};

}  // namespace flow
