#include "engine/kits/vehicle/VehicleSettings.h"

#include <cctype>

#include "engine/core/World.h"

namespace engine {

const VehicleSettings& VehicleSettings::Shared(const World& world) {
    if (const auto* found = world.FindObjectOfType<VehicleSettings>()) return *found;
    static const VehicleSettings defaults;
    return defaults;
}

std::string VehicleSettings::enterExitKeyName() const {
    std::string name = enterExitKey;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        name[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return name;
}

void VehicleSettings::Describe(ClassBuilder<VehicleSettings>& c) {
    c.field("enterExitKey", &VehicleSettings::enterExitKey);
    c.field("keepEnginesAlive", &VehicleSettings::keepEnginesAlive);
}

}  // namespace engine
