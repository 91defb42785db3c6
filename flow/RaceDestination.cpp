#include "flow/RaceDestination.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "flow/LevelLookup.h"

namespace flow {

void RaceDestination::Start() {
    LM = LevelManagerByTag(world());
}

void RaceDestination::OnTriggerEnter(engine::Collider& other) {
    print(other.gameObject().name());
    if (!other.CompareTag("Rival")) return;
    mission::LevelManager& lm = *LM;
    // The race is over once the level is won: a rival coming in second fails nothing.
    if (lm.ObjectiveCount > 0 && lm.ObjectiveCompleted >= lm.ObjectiveCount) return;
    const engine::Ref<engine::Collider> self(&other);
    if (std::find(arrived_.begin(), arrived_.end(), self) != arrived_.end()) return;
    arrived_.push_back(self);
    lm.Failed();
}

}  // namespace flow
