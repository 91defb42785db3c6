// Adds the world-behaviour subsystem's component classes (dialogue, scripted props) to a
// registry.
#pragma once

namespace engine {
class Registry;
}

namespace world {

void RegisterWorldClasses(engine::Registry& registry);

}  // namespace world
