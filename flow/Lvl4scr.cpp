#include "flow/Lvl4scr.h"

#include "engine/anim/Animator.h"
#include "mission/GameManagerBase.h"

namespace flow {

void Lvl4scr::Start() {
    engine::Ref<engine::Animator>(flaganimator->GetComponent<engine::Animator>())->setEnabled(true);
    Invoke("win", kWinAfter);
}

void Lvl4scr::win() {
    engine::Ref<mission::GameManagerBase>(gamemanager->GetComponent<mission::GameManagerBase>())
        ->onSuccess();
}

}  // namespace flow
