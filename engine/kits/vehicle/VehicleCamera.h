// The vehicle kit's driving camera: follows one car from behind, through a cycle of views.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class VehicleCamera : public Behaviour {
  public:
    enum View { Behind = 0, HighBehind = 1, Bonnet = 2 };
    static constexpr int kViewCount = 3;

    Ref<Transform> playerCar;
    // Counts view changes; the view shown is this modulo the number of views.
    int cameraSwitchCount = 0;

    // Behind the car and above its origin, in units.
    float behindDistance = 6.0f;
    float behindHeight = 2.2f;
    float highDistance = 9.0f;
    float highHeight = 5.0f;
    // The driver's eye in the car's space.
    glm::vec3 bonnetOffset{0.0f, 1.1f, 0.6f};
    // How quickly the following views catch up (per second); the bonnet view is fixed.
    float followSpeed = 6.0f;

    void SetTarget(Transform& car);
    void ChangeCamera();
    View view() const;

    void Start() override;
    void LateUpdate() override;

    static void Describe(ClassBuilder<VehicleCamera>& c);

  private:
    // Where the view wants the camera and what it looks at, for the car's pose now.
    void Goal(const Transform& car, glm::vec3& eye, glm::quat& look) const;

    // A new target or view cuts straight to it instead of sweeping across.
    bool snap_ = true;
    int shownCount_ = 0;
    bool warned_ = false;
};

}  // namespace engine
