// Adds the mission engine's component classes to a registry.
#pragma once

namespace engine {
class Registry;
}

namespace mission {

void RegisterMissionClasses(engine::Registry& registry);

}  // namespace mission
