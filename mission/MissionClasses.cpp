#include "mission/MissionClasses.h"

#include "engine/reflect/Registry.h"
#include "mission/ObjectiveManager.h"

namespace mission {

void RegisterMissionClasses(engine::Registry& registry) {
    registry.Add<ObjectiveManager>("mission::ObjectiveManager");
}

}  // namespace mission
