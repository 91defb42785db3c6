#include "flow/Lvl6scr.h"

#include "engine/physics/Collider.h"
#include "mission/GameManagerBase.h"

namespace flow {

void Lvl6scr::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    const engine::Ref<mission::GameManagerBase> gm(
        gamemanager->GetComponent<mission::GameManagerBase>());
    // One outcome per level: a win after a failure (or a failure after a win) would
    // contradict what the popup already shows, and a second entry would run it twice.
    if (gm->outcomeReported) return;
    if (go)
        gm->onSuccess();
    else
        gm->onFail();
}

}  // namespace flow
