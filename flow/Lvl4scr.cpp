#include "flow/Lvl4scr.h"

#include "engine/anim/Animator.h"
#include "mission/GameManagerBase.h"

namespace flow {

void Lvl4scr::Start() {
    engine::Ref<engine::Animator>(flaganimator->GetComponent<engine::Animator>())->setEnabled(true);
    Invoke("win", kWinAfter);
}

void Lvl4scr::win() {
    const engine::Ref<mission::GameManagerBase> gm(
        gamemanager->GetComponent<mission::GameManagerBase>());
    // A level already failed (or won) by an outcome volume is not won again by the clock.
    if (gm->outcomeReported) return;
    gm->onSuccess();
}

}  // namespace flow
