// The player on foot: walks the object's CharacterController along the movement joystick
// and the input axes ("Horizontal", "Vertical"), relative to the camera when one is set,
// with gravity, turning the object toward where it walks.
#pragma once

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/kits/Joystick.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class FootController : public Behaviour {
  public:
    Ref<Joystick> joystick;
    // Stick up walks away from this view; unset, up is the world's +Z.
    Ref<Transform> cameraTransform;
    // Gets the float "Speed" (units per second walked) each frame.
    Ref<Animator> animator;
    float walkSpeed = 3.0f;
    // Degrees per second.
    float turnSpeed = 720.0f;
    // Units per second squared, downwards.
    float gravity = 20.0f;

    // The stick and the axes together, length at most 1, in world space along the ground.
    glm::vec3 wantedDirection() const;
    // Horizontal speed of the last frame's step, units per second.
    float speed() const { return speed_; }

    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void Describe(ClassBuilder<FootController>& c);

  private:
    float fallSpeed_ = 0.0f;
    float speed_ = 0.0f;
    bool warned_ = false;
};

}  // namespace engine
