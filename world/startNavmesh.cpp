/*
 * Connects the start button to the walkers on the same object. Start finds the game manager by tag
 * and adds a listener that calls startNM; the button and listener number are kept so Unsubscribe
 * can remove it.
 */
#include "world/startNavmesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/NullReferenceError.h"
#include "engine/core/Tags.h"
#include "engine/core/World.h"
#include "mission/HUD_PopupManager.h"
#include "world/NM_MoveToDes.h"
#include "world/NM_Patrol.h"

namespace world {

startNavmesh::~startNavmesh() {
    Unsubscribe();
}

void startNavmesh::Start() {
    engine::GameObject* gm = world().FindWithTag(engine::tags::kGameManager);
    if (!gm) throw engine::NullReferenceError("no object tagged GameManager");
    GM = gm->GetComponent<mission::GameManagerBase>();
    // Removes an earlier listener before its number is overwritten, should Start run again.
    Unsubscribe();
    button_ = GM->hudPopupManager->StartOKButton;
    listener_ = button_->AddListener([self = engine::Ref<startNavmesh>(this)] {
        if (self) self->startNM();
    });
}

void startNavmesh::OnDestroy() {
    Unsubscribe();
}

// Clearing both fields makes a repeat call do nothing, as when the destructor follows OnDestroy.
void startNavmesh::Unsubscribe() {
    if (button_ && listener_ != 0) button_->RemoveListener(listener_);
    button_ = nullptr;
    listener_ = 0;
}

void startNavmesh::startNM() {
    if (auto* patrol = GetComponent<NM_Patrol>()) patrol->setEnabled(true);
    if (auto* walker = GetComponent<NM_MoveToDes>()) walker->setEnabled(true);
}

}  // namespace world
