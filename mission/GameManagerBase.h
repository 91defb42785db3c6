// The game manager as the mission engine sees it. The game manager belongs to the
// level-flow subsystem, which is built on this one; deriving from this keeps the
// dependency one way.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace mission {

class HUD_PopupManager;
class LevelManager;

class GameManagerBase : public engine::Behaviour {
  public:
    engine::Ref<HUD_PopupManager> hudPopupManager;
    // Written by the level manager at level start.
    engine::Ref<LevelManager> levelManager;
    // Set by the first onSuccess or onFail. The game manager itself acts on every call;
    // level scripts that end a level by their own rule read this to report one outcome.
    bool outcomeReported = false;

    virtual void onSuccess() = 0;
    virtual void onFail() = 0;
};

}  // namespace mission
