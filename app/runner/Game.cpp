#include "app/runner/Game.h"

#include "engine/EngineClasses.h"
#include "engine/scene/SceneManager.h"
#include "mission/MissionClasses.h"

namespace runner {

const engine::Registry& Game::Classes() {
    static const engine::Registry registry = [] {
        engine::Registry r;
        engine::RegisterEngineClasses(r);
        mission::RegisterMissionClasses(r);
        return r;
    }();
    return registry;
}

Game::Game(const Options& options) : world_(std::make_unique<engine::World>(Classes())) {
    if (options.assets) world_->scenes().SetAssets(engine::AssetFiles(*options.assets));
    store_ = options.memoryStore
                 ? engine::KeyValueStore::InMemory(world_->log())
                 : engine::KeyValueStore::OpenFile(options.storePath.empty()
                                                       ? engine::KeyValueStore::DefaultPath()
                                                       : options.storePath,
                                                   world_->log());
    world_->SetService<engine::KeyValueStore>(store_.get());
}

Game::~Game() {
    // The scenes go first, since their OnDestroy hooks may still write to the store; the
    // store then goes before the world whose log it writes to.
    world_->Shutdown();
    world_->SetService<engine::KeyValueStore>(nullptr);
    store_.reset();
    world_.reset();
}

}  // namespace runner
