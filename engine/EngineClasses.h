// Adds the engine's own component classes to a registry.
#pragma once

namespace engine {

class Registry;

void RegisterEngineClasses(Registry& registry);

}  // namespace engine
