/*
 * Supplies the scene's vehicle settings, or one shared set of defaults, and the normalised name of
 * the enter/exit key.
 */
#include "engine/kits/vehicle/VehicleSettings.h"

#include "engine/core/World.h"
#include "engine/input/KeyName.h"

namespace engine {

const VehicleSettings& VehicleSettings::Shared(const World& world) {
    if (const auto* found = world.FindObjectOfType<VehicleSettings>()) return *found;
    // Static, so the returned reference outlives the call.
    static const VehicleSettings defaults;
    return defaults;
}

std::string VehicleSettings::enterExitKeyName() const {
    // A name that KeyName does not recognise is passed on as written.
    return std::string(KeyName::Canonical(enterExitKey).value_or(enterExitKey));
}

void VehicleSettings::Describe(ClassBuilder<VehicleSettings>& c) {
    c.field("enterExitKey", &VehicleSettings::enterExitKey);
    c.field("keepEnginesAlive", &VehicleSettings::keepEnginesAlive);
}

}  // namespace engine
