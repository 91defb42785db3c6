/*
 * Enters the mission components into the engine's registry in one call, so a caller needs only the
 * registry and not the component headers. Each class goes in under a hand-written string key.
 */
#include "mission/MissionClasses.h"

#include "engine/reflect/Registry.h"
#include "mission/CarEntryExit.h"
#include "mission/CheckPointSystem.h"
#include "mission/HUD_PopupManager.h"
#include "mission/HudKeys.h"
#include "mission/LevelManager.h"
#include "mission/LevelStartCutscene.h"
#include "mission/ObjectiveManager.h"
#include "mission/PlayerCarEntry.h"
#include "mission/WorldRecovery.h"

namespace mission {

void RegisterMissionClasses(engine::Registry& registry) {
    // The keys are plain text, not derived from the types: renaming a class leaves its key
    // unchanged until the string is edited too.
    registry.Add<ObjectiveManager>("mission::ObjectiveManager");
    registry.Add<LevelManager>("mission::LevelManager");
    registry.Add<HUD_PopupManager>("mission::HUD_PopupManager");
    registry.Add<LevelStartCutscene>("mission::LevelStartCutscene");
    registry.Add<CheckPointSystem>("mission::CheckPointSystem");
    registry.Add<PlayerCarEntry>("mission::PlayerCarEntry");
    registry.Add<CarEntryExit>("mission::CarEntryExit");
    registry.Add<HudKeys>("mission::HudKeys");
    registry.Add<WorldRecovery>("mission::WorldRecovery");
}

}  // namespace mission
