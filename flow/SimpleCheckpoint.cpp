/*
 * Stores the level manager at start; the hand-over is given only this object, so it works without
 * LM.
 */
#include "flow/SimpleCheckpoint.h"

#include "flow/ChainStep.h"
#include "flow/LevelLookup.h"

namespace flow {

void SimpleCheckpoint::Start() {
    LM = LevelManagerOfGameManager(world());
}

void SimpleCheckpoint::ActivateNext() {
    HandOverToNextSibling(gameObject());
}

}  // namespace flow
