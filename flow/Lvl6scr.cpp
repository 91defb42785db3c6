#include "flow/Lvl6scr.h"

#include "engine/physics/Collider.h"
#include "mission/GameManagerBase.h"

namespace flow {

void Lvl6scr::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    const engine::Ref<mission::GameManagerBase> gm(
        gamemanager->GetComponent<mission::GameManagerBase>());
    if (go)
        gm->onSuccess();
    else
        gm->onFail();
}

}  // namespace flow
