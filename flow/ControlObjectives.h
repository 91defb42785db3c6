// The objective-list popup: keeps the HUD's objective dropdown open, pinned so that the
// popup's own buttons and the controls around it still take their presses, and gives the
// list's rows their background sprite. Closing the popup closes the list with it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Sprite.h"

namespace flow {

class ControlObjectives : public engine::Behaviour {
  public:
    engine::Ref<engine::Dropdown> ObjectiveList;
    // Kept so that scenes which set them stay valid; nothing reads them.
    engine::Ref<engine::GameObject> objectivesList;
    engine::Ref<engine::GameObject> objectives;
    engine::Sprite sp;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    // The HUD's objectives button opens the popup through this.
    void openObjectivePopUp();
    void closeObjectivePopUp();

    static void Describe(engine::ClassBuilder<ControlObjectives>& c) {
        c.field("ObjectiveList", &ControlObjectives::ObjectiveList);
        c.field("objectivesList", &ControlObjectives::objectivesList);
        c.field("objectives", &ControlObjectives::objectives);
        c.field("sp", &ControlObjectives::sp);
        c.op("openObjectivePopUp", &ControlObjectives::openObjectivePopUp);
        c.op("closeObjectivePopUp", &ControlObjectives::closeObjectivePopUp);
    }
};

}  // namespace flow
