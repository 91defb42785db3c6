// The vehicle kit's dashboard display: speed and gear of the car it is connected to.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class VehicleController;

class VehicleDashboard : public Behaviour {
  public:
    Ref<VehicleController> vehicle;

    void Connect(VehicleController& v);

    // Whole km/h of the connected car ("0 km/h" without one), taking units as metres.
    int kmh() const;
    std::string speedText() const;
    // "N" with the engine off (or no car), "R" while reversing, else "1".."5" by speed.
    std::string gear() const;

    // Writes speedText() to a Text on the object or below it, when there is one.
    void LateUpdate() override;

    static void Describe(ClassBuilder<VehicleDashboard>& c);
};

}  // namespace engine
