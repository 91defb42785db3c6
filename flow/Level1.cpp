/*
 * Start reads three components from one tagged object and keeps them as references for later use.
 */
#include "flow/Level1.h"

#include "engine/core/World.h"

namespace flow {

void Level1::Start() {
    const engine::Ref<engine::GameObject> tagged(world().FindWithTag("GameManager"));
    GM = tagged->GetComponent<mission::GameManagerBase>();
    LM = tagged->GetComponent<frontend::levelmanager>();
    hudM = tagged->GetComponent<mission::HUD_PopupManager>();
}

}  // namespace flow
