// The vehicle kit's dashboard display: speed and gear of the car it is connected to.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class VehicleController;

class VehicleDashboard : public Behaviour {
  public:
    Ref<VehicleController> vehicle;

    void Connect(VehicleController& v);

    static void Describe(ClassBuilder<VehicleDashboard>& c);
};

}  // namespace engine
