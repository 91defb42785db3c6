#include "flow/ControlObjectives.h"

#include "engine/core/IndexError.h"
#include "engine/ui/Image.h"

namespace flow {

void ControlObjectives::Start() {
    engine::Dropdown& list = *ObjectiveList;
    engine::GameObject* item = list.itemText->gameObject().parent();
    const engine::Ref<engine::GameObject> itemTemplate(item);
    const engine::Ref<engine::Image> background(
        engine::At(itemTemplate->children(), 0)->GetComponent<engine::Image>());
    background->sprite = sp;
    list.ShowPinned();
}

void ControlObjectives::Update() {
    ObjectiveList->ShowPinned();
}

void ControlObjectives::OnDisable() {
    // The popup is gone: a list pinned open would stay on screen over the game.
    if (engine::Dropdown* list = ObjectiveList.Get()) list->Hide();
}

void ControlObjectives::openObjectivePopUp() {
    gameObject().SetActive(true);
}

void ControlObjectives::closeObjectivePopUp() {
    gameObject().SetActive(false);
}

}  // namespace flow
