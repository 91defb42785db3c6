// A plain link of a scene chain: its only work is handing over to the next sibling, which
// scene buttons and animation events call.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "mission/LevelManager.h"
#include "mission/TriggerType.h"

namespace flow {

class SimpleCheckpoint : public engine::Behaviour {
  public:
    // Read by nothing; kept so that scenes which set it stay valid.
    mission::TriggerType triggerType = mission::TriggerType::Enter;
    engine::Ref<mission::LevelManager> LM;

    void Start() override;
    // Activates the sibling after this one and removes this object; alone, does nothing.
    void ActivateNext();

    static void Describe(engine::ClassBuilder<SimpleCheckpoint>& c) {
        c.field("triggerType", &SimpleCheckpoint::triggerType);
        c.field("LM", &SimpleCheckpoint::LM).runtime();
        c.op("ActivateNext", &SimpleCheckpoint::ActivateNext);
    }
};

}  // namespace flow
