// A link of a scene chain named after an objective: like SimpleCheckpoint, its only work
// is handing over to the next sibling.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "mission/LevelManager.h"
#include "mission/TriggerType.h"

namespace flow {

class ObjectiveComplete : public engine::Behaviour {
  public:
    engine::Ref<mission::LevelManager> LM;
    // Both read by nothing; kept so that scenes which set them stay valid.
    std::string ObjectiveName;
    mission::TriggerType triggerType = mission::TriggerType::Enter;

    void Start() override;
    // Activates the sibling after this one and removes this object; alone, does nothing.
    void ActivateNext();

    static void Describe(engine::ClassBuilder<ObjectiveComplete>& c) {
        c.field("LM", &ObjectiveComplete::LM).runtime();
        c.field("ObjectiveName", &ObjectiveComplete::ObjectiveName);
        c.field("triggerType", &ObjectiveComplete::triggerType);
        c.op("ActivateNext", &ObjectiveComplete::ActivateNext);
    }
};

}  // namespace flow
