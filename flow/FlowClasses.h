// Adds the level-flow subsystem's component classes to a registry.
#pragma once

namespace engine {
class Registry;
}

namespace flow {

void RegisterFlowClasses(engine::Registry& registry);

}  // namespace flow
