#include "frontend/selectmap.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace frontend {

void selectmap::back() {
    world().scenes().LoadScene("levelselecion");
}

}  // namespace frontend
