// Adds the front end's component classes to a registry.
#pragma once

namespace engine {
class Registry;
}

namespace frontend {

void RegisterFrontendClasses(engine::Registry& registry);

}  // namespace frontend
