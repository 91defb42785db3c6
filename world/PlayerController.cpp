/*
 * Fixes startP once at start, adding offset along the world axes whatever the object's rotation.
 */
#include "world/PlayerController.h"

#include "engine/core/Transform.h"

namespace world {

void PlayerController::Start() {
    startP = transform().position() + offset;
}

}  // namespace world
