// A world for the search game's tests: the hand-driven clock, a recording audio device,
// the desktop platform (which records the pages it opens) and an in-memory store.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/World.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Screen.h"
#include "engine/store/KeyValueStore.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestWorld.h"

namespace hiddenobject_test {

// Owns the services and lends them to the world as plain pointers, so the order of building and
// taking down matters. Tests make objects, step the clock by hand and then read what the services
// recorded.
class SearchWorld {
  public:
    explicit SearchWorld(const engine::Registry& registry = testing_support::GameRegistry())
        : w(registry),
          audio_(std::make_unique<engine::RecordingAudioDevice>(w->time())),
          platform_(std::make_unique<engine::DesktopPlatform>(w.log())),
          store_(engine::KeyValueStore::InMemory(w.log())),
          screen_(std::make_unique<engine::Screen>(w.world())) {
        // The world gets raw pointers while the unique_ptr members keep ownership, which is why
        // the destructor has to take them back.
        w->SetService<engine::Screen>(screen_.get());
        w->SetService<engine::AudioDevice>(audio_.get());
        w->SetService<engine::Platform>(platform_.get());
        w->SetService<engine::KeyValueStore>(store_.get());
        // An empty scene, so that game code loading "Menu" finds one. Tests add further scenes
        // through assets.
        assets.Scene("Menu", R"({"objects": []})");
        w->scenes().SetAssets(assets.files());
    }
    ~SearchWorld() {
        // Shutdown comes first, while the services are still registered, so objects going away can
        // still reach them. The pointers are then cleared because the services are destroyed
        // before w, which would otherwise be left holding dangling ones.
        w->Shutdown();
        w->SetService<engine::AudioDevice>(nullptr);
        w->SetService<engine::Platform>(nullptr);
        w->SetService<engine::KeyValueStore>(nullptr);
        w->SetService<engine::Screen>(nullptr);
    }
    SearchWorld(const SearchWorld&) = delete;
    SearchWorld& operator=(const SearchWorld&) = delete;

    engine::World& world() { return w.world(); }
    engine::Log& log() { return w.log(); }
    // The world owns the new object; the reference is good only until that object is destroyed.
    // Without a parent it stands at the top level.
    engine::GameObject& Make(const std::string& name, engine::GameObject* parent = nullptr) {
        return w->CreateGameObject(name, parent);
    }
    // The default step is 0.02 s, so 50 frames make one second. Tests that count frames against a
    // delay rely on it.
    void Frames(int n, double dt = 0.02) { w.Frames(n, dt); }
    void RunFor(double seconds, double dt = 0.02) { w.RunFor(seconds, dt); }
    std::size_t Played(const std::string& clip) { return audio_->Count(clip); }
    engine::KeyValueStore& store() { return *store_; }
    engine::DesktopPlatform& platform() { return *platform_; }
    engine::Screen& screen() { return *screen_; }
    // Warning lines containing `fragment`.
    std::size_t Warnings(const std::string& fragment) {
        std::size_t n = 0;
        for (const auto& line : w.world().log().Lines())
            if (line.level == engine::LogLevel::Warning &&
                line.text.find(fragment) != std::string::npos)
                ++n;
        return n;
    }

    // Declared before the world, so it is destroyed after it and the files outlast the scene
    // manager that was given them.
    testing_support::TempAssets assets;

  private:
    // First: the services are made from its clock, and it is shut down before they go.
    testing_support::TestWorld w;
    std::unique_ptr<engine::RecordingAudioDevice> audio_;
    std::unique_ptr<engine::DesktopPlatform> platform_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::Screen> screen_;
};

}  // namespace hiddenobject_test
