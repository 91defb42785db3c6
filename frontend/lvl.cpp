#include "frontend/lvl.h"

#include "engine/core/World.h"
#include "frontend/levelmanager.h"

namespace frontend {

void lvl::Awake() {
    const int selected = UseMyKey ? key : levelmanager::GetLevel(world());
    const long long index = static_cast<long long>(selected) - 1;
    // The last level's successor, or a "key" of 0, has no level object.
    if (index < 0 || static_cast<std::size_t>(index) >= lvls.size()) {
        world().log().Warning("lvl: no level object for the selected level " +
                              std::to_string(selected) + " (" + std::to_string(lvls.size()) +
                              " levels)");
        return;
    }
    engine::GameObject& level = *lvls[static_cast<std::size_t>(index)];
    if (!UseMyKey) print(level.name());
    level.SetActive(true);
}

}  // namespace frontend
