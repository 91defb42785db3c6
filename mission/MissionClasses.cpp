#include "mission/MissionClasses.h"

#include "engine/reflect/Registry.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"
#include "mission/LevelStartCutscene.h"
#include "mission/ObjectiveManager.h"

namespace mission {

void RegisterMissionClasses(engine::Registry& registry) {
    registry.Add<ObjectiveManager>("mission::ObjectiveManager");
    registry.Add<LevelManager>("mission::LevelManager");
    registry.Add<HUD_PopupManager>("mission::HUD_PopupManager");
    registry.Add<LevelStartCutscene>("mission::LevelStartCutscene");
}

}  // namespace mission
