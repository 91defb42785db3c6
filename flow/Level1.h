// Finds the game manager, the level selection's component and the HUD popup manager on
// the object tagged "GameManager" when the scene starts; nothing else.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "frontend/levelmanager.h"
#include "mission/GameManagerBase.h"
#include "mission/HUD_PopupManager.h"

namespace flow {

class Level1 : public engine::Behaviour {
  public:
    engine::Ref<mission::GameManagerBase> GM;
    engine::Ref<frontend::levelmanager> LM;
    engine::Ref<mission::HUD_PopupManager> hudM;

    void Start() override;

    static void Describe(engine::ClassBuilder<Level1>& c) {
        c.field("GM", &Level1::GM).runtime();
        c.field("LM", &Level1::LM).runtime();
        c.field("hudM", &Level1::hudM).runtime();
    }
};

}  // namespace flow
