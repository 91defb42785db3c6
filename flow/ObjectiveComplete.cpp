/*
 * Looks up the level manager at start; ActivateNext passes on only this object and never reads LM.
 */
#include "flow/ObjectiveComplete.h"

#include "flow/ChainStep.h"
#include "flow/LevelLookup.h"

namespace flow {

void ObjectiveComplete::Start() {
    LM = LevelManagerOfGameManager(world());
}

void ObjectiveComplete::ActivateNext() {
    HandOverToNextSibling(gameObject());
}

}  // namespace flow
