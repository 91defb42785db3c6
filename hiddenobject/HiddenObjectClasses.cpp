#include "hiddenobject/HiddenObjectClasses.h"

#include "engine/reflect/Registry.h"

namespace hiddenobject {

void RegisterHiddenObjectClasses(engine::Registry& registry) {
    (void)registry;
}

}  // namespace hiddenobject
