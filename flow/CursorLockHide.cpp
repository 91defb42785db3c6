/*
 * Hides the cursor once but asks for the lock again every frame; without a platform service,
 * neither request is made.
 */
#include "flow/CursorLockHide.h"

#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace flow {

void CursorLockHide::Start() {
    if (auto* platform = world().Service<engine::Platform>()) platform->SetCursorVisible(false);
}

void CursorLockHide::Update() {
    if (auto* platform = world().Service<engine::Platform>()) platform->SetCursorLocked(true);
}

}  // namespace flow
