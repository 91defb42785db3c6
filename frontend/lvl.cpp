#include "frontend/lvl.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "frontend/levelmanager.h"

namespace frontend {

void lvl::Awake() {
    const int selected = UseMyKey ? key : levelmanager::GetLevel(world());
    const long long index = static_cast<long long>(selected) - 1;
    // The last level's successor, a "key" of 0 or of another type, or a level whose object
    // is missing from the scene would leave an empty world: back to the level selection.
    const bool inRange = index >= 0 && static_cast<std::size_t>(index) < lvls.size();
    if (!inRange || !lvls[static_cast<std::size_t>(index)]) {
        world().log().Error("lvl: no level object for the selected level " +
                            std::to_string(selected) + " (" + std::to_string(lvls.size()) +
                            " levels); back to the level selection");
        world().scenes().LoadScene("levelselecion");
        return;
    }
    engine::GameObject& level = *lvls[static_cast<std::size_t>(index)];
    if (!UseMyKey) print(level.name());
    level.SetActive(true);
}

}  // namespace frontend
