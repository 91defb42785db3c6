#include "frontend/FrontendClasses.h"

#include "engine/reflect/Registry.h"
#include "frontend/LoadingBarScript.h"
#include "frontend/LockedLevelFeedback.h"
#include "frontend/levelmanager.h"
#include "frontend/lvl.h"

namespace frontend {

void RegisterFrontendClasses(engine::Registry& registry) {
    registry.Add<levelmanager>("frontend::levelmanager");
    registry.Add<lvl>("frontend::lvl");
    registry.Add<LoadingBarScript>("frontend::LoadingBarScript");
    registry.Add<LockedLevelFeedback>("frontend::LockedLevelFeedback");
}

}  // namespace frontend
