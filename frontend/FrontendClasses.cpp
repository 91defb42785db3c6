/*
 * Binds each front-end component type to the text name it is registered under, in one pass over
 * the given registry.
 */
#include "frontend/FrontendClasses.h"

#include "engine/reflect/Registry.h"
#include "frontend/LoadingBarScript.h"
#include "frontend/LockedLevelFeedback.h"
#include "frontend/levelmanager.h"
#include "frontend/lvl.h"
#include "frontend/menu.h"
#include "frontend/selectmap.h"
#include "frontend/settings.h"
#include "frontend/share.h"
#include "frontend/splashgame.h"

namespace frontend {

void RegisterFrontendClasses(engine::Registry& registry) {
    // The text is separate from the C++ type: renaming a class leaves its registered name
    // unchanged, and a new component needs its own line here.
    registry.Add<levelmanager>("frontend::levelmanager");
    registry.Add<lvl>("frontend::lvl");
    registry.Add<LoadingBarScript>("frontend::LoadingBarScript");
    registry.Add<LockedLevelFeedback>("frontend::LockedLevelFeedback");
    registry.Add<splashgame>("frontend::splashgame");
    registry.Add<menu>("frontend::menu");
    registry.Add<share>("frontend::share");
    registry.Add<settings>("frontend::settings");
    registry.Add<selectmap>("frontend::selectmap");
}

}  // namespace frontend
