// The vehicle kit's driving camera: follows one car from behind, through a cycle of views.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class VehicleCamera : public Behaviour {
  public:
    Ref<Transform> playerCar;
    // Counts view changes; the view shown is this modulo the number of views.
    int cameraSwitchCount = 0;

    void SetTarget(Transform& car);
    void ChangeCamera();

    static void Describe(ClassBuilder<VehicleCamera>& c);
};

}  // namespace engine
