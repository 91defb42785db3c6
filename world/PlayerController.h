// Records a start point ahead of a prop when the scene starts. Scenes set its fields; the
// probe it was once meant to cast from there had no effect and is not cast.
#pragma once

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace world {

class PlayerController : public engine::Behaviour {
  public:
    // Read by nothing; kept so that scenes which set them stay valid.
    engine::Ref<engine::Animator> animator;
    float MaxRay = 0.0f;
    glm::vec3 offset{0.0f};
    // The object's world position at start plus offset.
    glm::vec3 startP{0.0f};

    void Start() override;

    static void Describe(engine::ClassBuilder<PlayerController>& c) {
        c.field("animator", &PlayerController::animator);
        c.field("MaxRay", &PlayerController::MaxRay);
        c.field("offset", &PlayerController::offset);
        c.field("startP", &PlayerController::startP).runtime();
    }
};

}  // namespace world
