// The vehicle kit's shared settings. A scene may carry one; without it the defaults hold.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class World;

class VehicleSettings : public Behaviour {
  public:
    std::string enterExitKey = "F";
    bool keepEnginesAlive = false;

    // enterExitKey as Input spells key names ("f" is "F", "space" is "Space"), the name to
    // pass to GetKeyDown.
    std::string enterExitKeyName() const;

    // The scene's settings, or the defaults when it has none.
    static const VehicleSettings& Shared(const World& world);

    static void Describe(ClassBuilder<VehicleSettings>& c);
};

}  // namespace engine
