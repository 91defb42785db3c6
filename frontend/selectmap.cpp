/*
 * Asks for portrait on start, or skips that where the world has no platform service, and leaves by
 * requesting "levelselecion".
 */
#include "frontend/selectmap.h"

#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"

namespace frontend {

void selectmap::Start() {
    if (auto* platform = world().Service<engine::Platform>())
        platform->SetOrientation(engine::ScreenOrientation::Portrait);
}

void selectmap::back() {
    world().scenes().LoadScene("levelselecion");
}

}  // namespace frontend
