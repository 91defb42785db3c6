// Holds a character's walkers back until the player presses the level's start button:
// the press enables the NM_Patrol and the NM_MoveToDes on this object, whichever it has.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Button.h"
#include "mission/GameManagerBase.h"

namespace world {

class startNavmesh : public engine::Behaviour {
  public:
    // The level's game manager, found by its tag when this starts.
    engine::Ref<mission::GameManagerBase> GM;

    ~startNavmesh() override;
    void Start() override;
    void OnDestroy() override;
    void startNM();

    static void Describe(engine::ClassBuilder<startNavmesh>& c) {
        c.field("GM", &startNavmesh::GM).runtime();
        c.op("startNM", &startNavmesh::startNM);
    }

  private:
    void Unsubscribe();
    engine::Ref<engine::Button> button_;
    int listener_ = 0;
};

}  // namespace world
