/*
 * Supplies the button's action: the named scene is loaded, and an empty levelName does nothing.
 */
#include "hiddenobject/KelmbuttonLoadLevel.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace hiddenobject {

void KelmbuttonLoadLevel::Act() {
    if (!levelName.empty()) world().scenes().LoadScene(levelName);
}

}  // namespace hiddenobject
