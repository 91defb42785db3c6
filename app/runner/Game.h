// Everything one run of the game needs: every subsystem's classes, the world, the store
// and the services behind the platform interfaces. The window player, the headless runner
// and the tools all start the game through this.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/World.h"
#include "engine/kits/ads/HouseAds.h"
#include "engine/net/WebFetch.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/DesktopAndroidBridge.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Registry.h"
#include "engine/store/KeyValueStore.h"
#include "quiz/QuizListAddress.h"

namespace runner {

class Game {
  public:
    struct Options {
        // Empty: the user's data directory.
        std::filesystem::path storePath;
        bool memoryStore = false;
        std::optional<std::filesystem::path> assets;
        // Shipped files from elsewhere than a folder (the Android package); wins over assets.
        std::shared_ptr<const engine::AssetSource> assetSource;
        // The hand-driven clock of tests and the headless runner: background scene builds
        // are waited for, so every run takes the same frames.
        bool handDrivenClock = false;
        // The window player's sound device, made once the world exists (it reads the
        // world's assets and logs to it). Unset, or returning nullptr: sound is recorded.
        std::function<std::unique_ptr<engine::AudioDevice>(engine::World&)> makeAudio;
        // Attached to the world's log before anything else starts, so that the lines of
        // opening the store (a file restored, the fall-back to memory) reach it too.
        engine::Log::Sink logSink;
        // The adverts: the desktop's house-ad simulation, the scripted double of tests
        // and scripts, or none at all.
        enum class Ads { House, Scripted, Off };
        Ads ads = Ads::House;
        // The window player without --ads: the player's own setting, the store's key "ads"
        // holding the text "off", turns the house adverts off. The command line wins.
        bool adsFromStore = false;
        // Pictures of the game draw the walkable polygons of navigation meshes over it.
        bool showNavMesh = false;
        // Every question-list source fetches this address instead of its own; empty: their own.
        std::string quizList;
        // Called once the store is open, before anything reads it (a replay's stored values).
        std::function<void(engine::KeyValueStore&)> prepareStore;
    };

    explicit Game(const Options& options);
    ~Game();

    // All component classes of the engine and the game, registered once.
    static const engine::Registry& Classes();
    // Adds them to another registry (tests that add classes of their own).
    static void RegisterClasses(engine::Registry& registry);

    engine::World& world() { return *world_; }
    engine::KeyValueStore& store() { return *store_; }
    engine::AdsSdk& ads() { return *ads_; }
    engine::DesktopPlatform& platform() { return *platform_; }
    engine::DesktopAndroidBridge& android() { return *android_; }
    engine::AudioDevice& audio() { return *audio_; }
    // The drawn area's size: the window player sets the drawable size, the runner --size.
    engine::Screen& screen() { return *screen_; }
    bool showNavMesh() const { return showNavMesh_; }
    engine::WebFetch& fetch() { return *fetch_; }

    // One frame as the window plays it. While a house advert covers the screen the world is
    // held (no frame, no game time), as on a phone the advert's own screen sends the game
    // to the background, and only the advert's clock runs on the real time.
    void PlayFrame(double realDt);
    bool HeldForAdvert() const;
    // The back key on a covering advert: closes it once its close button shows.
    bool CloseAdvert();

  private:
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::KeyValueStore> store_;
    // Headless, sound is recorded and logged ("sound: <clip>") so that scripts can expect it.
    std::unique_ptr<engine::AudioDevice> audio_;
    std::unique_ptr<engine::AdsSdk> ads_;
    // The house ads run on the clock as a system of the world; null otherwise.
    engine::HouseAds* houseAds_ = nullptr;
    std::unique_ptr<engine::DesktopPlatform> platform_;
    std::unique_ptr<engine::Screen> screen_;
    // Records the intents the game would send on a phone.
    std::unique_ptr<engine::DesktopAndroidBridge> android_;
    bool showNavMesh_ = false;
    // Question lists from the web (polled once a frame) and from the assets.
    std::unique_ptr<engine::WebFetch> fetch_;
    quiz::QuizListAddress quizList_;
};

}  // namespace runner
