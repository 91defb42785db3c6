/*
 * Builds a world with its store, sound, adverts, platform and web services, steps it frame by
 * frame and takes it apart again. The constructor works in order of dependence: the log sink and
 * the assets come first, then the store, then the services that read them, and last the settings
 * and the fetcher. The world gets raw pointers to services that Game owns, so the destructor has
 * to withdraw them. PlayFrame gives real time either to the world or to a house advert covering
 * the screen.
 */
#include "app/runner/Game.h"

#include "engine/EngineClasses.h"
#include "engine/kits/ads/NoAds.h"
#include "engine/kits/ads/ScriptedAds.h"
#include "engine/scene/SceneManager.h"
#include "flow/FlowClasses.h"
#include "frontend/FrontendClasses.h"
#include "frontend/GameSettings.h"
#include "hiddenobject/HiddenObjectClasses.h"
#include "mission/MissionClasses.h"
#include "quiz/QuizClasses.h"
#include "world/WorldClasses.h"

namespace runner {

// A new subsystem's classes have to be added here to reach both the shared registry and the
// registries callers fill themselves.
void Game::RegisterClasses(engine::Registry& registry) {
    engine::RegisterEngineClasses(registry);
    mission::RegisterMissionClasses(registry);
    flow::RegisterFlowClasses(registry);
    frontend::RegisterFrontendClasses(registry);
    world::RegisterWorldClasses(registry);
    quiz::RegisterQuizClasses(registry);
    hiddenobject::RegisterHiddenObjectClasses(registry);
}

const engine::Registry& Game::Classes() {
    // Built on the first call and kept until the program ends, so a world can be built on the
    // returned reference. C++ makes the initialisation of a local static safe across threads.
    static const engine::Registry registry = [] {
        engine::Registry r;
        RegisterClasses(r);
        return r;
    }();
    return registry;
}

Game::Game(const Options& options)
    : world_(std::make_unique<engine::World>(Classes())), showNavMesh_(options.showNavMesh) {
    if (options.logSink) world_->log().AddSink(options.logSink);
    if (options.assetSource)
        world_->scenes().SetAssets(engine::AssetFiles(options.assetSource));
    else if (options.assets)
        world_->scenes().SetAssets(engine::AssetFiles(*options.assets));
    world_->scenes().SetWaitForBuilds(options.handDrivenClock);
    // memoryStore wins over storePath, and an empty path means the default file.
    store_ = options.memoryStore
                 ? engine::KeyValueStore::InMemory(world_->log())
                 : engine::KeyValueStore::OpenFile(options.storePath.empty()
                                                       ? engine::KeyValueStore::DefaultPath()
                                                       : options.storePath,
                                                   world_->log());
    if (options.prepareStore) options.prepareStore(*store_);
    world_->SetService<engine::KeyValueStore>(store_.get());
    if (options.makeAudio) audio_ = options.makeAudio(*world_);
    // Covers both cases, makeAudio unset and makeAudio returning null, so the audio service is
    // never missing.
    if (!audio_)
        audio_ = std::make_unique<engine::RecordingAudioDevice>(world_->time(), &world_->log());
    world_->SetService<engine::AudioDevice>(audio_.get());
    Options::Ads ads = options.ads;
    // Only House can be switched off by the store; an explicit Scripted or Off passes through
    // unchanged.
    if (options.adsFromStore && ads == Options::Ads::House && store_->HasKey("ads") &&
        store_->GetString("ads") == "off")
        ads = Options::Ads::Off;
    switch (ads) {
        case Options::Ads::House: {
            auto house = std::make_unique<engine::HouseAds>(*world_);
            // ads_ holds only the AdsSdk base, so the concrete pointer is kept for adding the
            // system here and removing it in the destructor.
            houseAds_ = house.get();
            world_->AddSystem(houseAds_);
            ads_ = std::move(house);
            break;
        }
        case Options::Ads::Scripted:
            ads_ = std::make_unique<engine::ScriptedAds>(&world_->log());
            break;
        case Options::Ads::Off:
            ads_ = std::make_unique<engine::NoAds>();
            break;
    }
    world_->SetService<engine::AdsSdk>(ads_.get());
    platform_ = std::make_unique<engine::DesktopPlatform>(world_->log());
    world_->SetService<engine::Platform>(platform_.get());
    android_ = std::make_unique<engine::DesktopAndroidBridge>(world_->log());
    world_->SetService<engine::AndroidBridge>(android_.get());
    screen_ = std::make_unique<engine::Screen>(*world_);
    world_->SetService<engine::Screen>(screen_.get());
    // Comes after the sound, adverts, platform and screen are registered, so applying the settings
    // can reach them through the world.
    frontend::GameSettings::Read(*store_, &world_->log()).ApplyToGame(*world_);
    engine::WebFetch::Options fetchOptions;
    fetchOptions.finishInFrame = options.handDrivenClock;
    // Takes the scene manager's assets, so it must follow the SetAssets calls above.
    fetch_ = std::make_unique<engine::WebFetch>(world_->scenes().assets(), fetchOptions);
    world_->AddSystem(fetch_.get());
    world_->SetService<engine::UrlFetch>(fetch_.get());
    quizList_.url = options.quizList;
    world_->SetService<quiz::QuizListAddress>(&quizList_);
}

Game::~Game() {
    // The scenes go first, since their OnDestroy hooks may still write to the store; the
    // store then goes before the world whose log it writes to.
    world_->Shutdown();
    // Clears each service while its object still lives, so a later lookup finds null and not a
    // dangling pointer.
    world_->SetService<engine::KeyValueStore>(nullptr);
    world_->SetService<engine::AudioDevice>(nullptr);
    world_->SetService<engine::AdsSdk>(nullptr);
    world_->SetService<engine::Platform>(nullptr);
    world_->SetService<engine::AndroidBridge>(nullptr);
    world_->SetService<engine::Screen>(nullptr);
    if (houseAds_) world_->RemoveSystem(houseAds_);
    world_->SetService<engine::UrlFetch>(nullptr);
    world_->SetService<quiz::QuizListAddress>(nullptr);
    // The world must let go of the system before the fetcher is destroyed on the next line.
    world_->RemoveSystem(fetch_.get());
    fetch_.reset();
    store_.reset();
    world_.reset();
}

namespace {

// Through the service, not the member: whatever provider stands behind the SDK, only the
// house adverts cover the screen.
engine::HouseAds* ShowingHouseAdvert(const engine::World& world) {
    // The cast gives null both for another provider and for no service at all, so callers have one
    // case to test.
    auto* house = dynamic_cast<engine::HouseAds*>(world.Service<engine::AdsSdk>());
    return house && house->CoversScreen() ? house : nullptr;
}

}  // namespace

bool Game::HeldForAdvert() const {
    return ShowingHouseAdvert(*world_) != nullptr;
}

// False when no advert covers the screen; otherwise the result is whatever Close reports.
bool Game::CloseAdvert() {
    engine::HouseAds* advert = ShowingHouseAdvert(*world_);
    return advert && advert->Close();
}

// The choice is made once, at the start of the call. With an advert showing, PlayFrame(0.02) moves
// its clock by 0.02 s and leaves the world's frame count alone; an advert that opens during
// RunFrame takes over from the next call.
void Game::PlayFrame(double realDt) {
    if (engine::HouseAds* advert = ShowingHouseAdvert(*world_))
        advert->PassRealTime(realDt);
    else
        world_->RunFrame(realDt);
}

}  // namespace runner
