// Adds the hidden-object game's component classes to a registry.
#pragma once

namespace engine {
class Registry;
}

namespace hiddenobject {

void RegisterHiddenObjectClasses(engine::Registry& registry);

}  // namespace hiddenobject
