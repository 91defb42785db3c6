// A race's finish: a rival that gets there first fails the level. The player's own finish
// is a checkpoint of the chain.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/ClassBuilder.h"
#include "mission/LevelManager.h"

namespace flow {

class RaceDestination : public engine::Behaviour {
  public:
    engine::Ref<mission::LevelManager> LM;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::ClassBuilder<RaceDestination>& c) {
        c.field("LM", &RaceDestination::LM).runtime();
    }

  private:
    // Each rival collider fails the level once, however often it comes back in.
    std::vector<engine::Ref<engine::Collider>> arrived_;
};

}  // namespace flow
