/*
 * Each lookup gives nullptr when the tagged object or its component is absent, so a caller can try
 * again later. The level manager can be reached in two ways: directly by its own tag, or through
 * the game manager once it has registered there.
 */
#include "flow/LevelLookup.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "mission/GameManagerBase.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"

namespace flow {

mission::LevelManager* LevelManagerByTag(engine::World& world) {
    engine::GameObject* g = world.FindWithTag("LevelManager");
    return g ? g->GetComponent<mission::LevelManager>() : nullptr;
}

mission::LevelManager* LevelManagerOfGameManager(engine::World& world) {
    engine::GameObject* g = world.FindWithTag("GameManager");
    auto* gm = g ? g->GetComponent<mission::GameManagerBase>() : nullptr;
    return gm ? gm->levelManager.Get() : nullptr;
}

mission::HUD_PopupManager* HudOfGameManager(engine::World& world) {
    engine::GameObject* g = world.FindWithTag("GameManager");
    return g ? g->GetComponent<mission::HUD_PopupManager>() : nullptr;
}

}  // namespace flow
