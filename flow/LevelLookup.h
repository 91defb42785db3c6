// Finding a level's pieces by tag when a scene component starts.
#pragma once

namespace engine {
class World;
}

namespace mission {
class HUD_PopupManager;
class LevelManager;
}  // namespace mission

namespace flow {

// The level manager on the object tagged "LevelManager", or nullptr.
mission::LevelManager* LevelManagerByTag(engine::World& world);
// The level manager that registered itself with the game manager on the object tagged
// "GameManager" at level start, or nullptr.
mission::LevelManager* LevelManagerOfGameManager(engine::World& world);
// The HUD popup manager beside the game manager, or nullptr.
mission::HUD_PopupManager* HudOfGameManager(engine::World& world);

}  // namespace flow
