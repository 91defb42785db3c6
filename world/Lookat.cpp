/*
 * Schedules the object's own destruction once, at start, by operation name.
 */
#include "world/Lookat.h"

#include "engine/core/World.h"

namespace world {

void Lookat::Start() {
    Invoke("dest", static_cast<float>(destroytime));
}

void Lookat::dest() {
    world().Destroy(gameObject());
}

}  // namespace world
