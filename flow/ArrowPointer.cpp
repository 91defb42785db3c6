/*
 * Looks the target up anew on each call, so no pointer to a destroyed checkpoint is kept.
 */
#include "flow/ArrowPointer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace flow {

void ArrowPointer::LateUpdate() {
    engine::GameObject* cp = world().FindWithTag("CP");
    if (!cp) return;
    transform().LookAt(cp->transform().position(), glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace flow
