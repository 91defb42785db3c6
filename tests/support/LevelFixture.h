// One level of the gameplay scene "1", built in code the way the scenes lay it out: the
// level manager and its objective table, the "GameManager" object with the game manager
// (or an OutcomeProbe) and the HUD popup manager, the audio holder, player, car, cameras
// and the HUD pieces, and on request the car kit with the car-entry components. The world
// has every service a level uses: a recording audio device, scripted ads, the desktop
// platform (which records its requests), an in-memory store and a private assets folder
// with the scenes a level leads to.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/Camera.h"
#include "engine/kits/HudNavigationSystem.h"
#include "engine/kits/Joystick.h"
#include "engine/kits/SquaredScreenFader.h"
#include "engine/kits/ads/ScriptedAds.h"
#include "engine/kits/vehicle/VehicleCamera.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/kits/vehicle/VehicleDashboard.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "mission/CarEntryExit.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"
#include "mission/LevelStartCutscene.h"
#include "mission/ObjectiveManager.h"
#include "mission/PlayerCarEntry.h"
#include "tests/support/OutcomeProbe.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestWorld.h"

namespace testing_support {

struct LevelOptions {
    std::vector<mission::Objectives> objectives{{"Cook", "Cook dinner", 30.0f, false}};
    bool isTimeTrial = true;
    mission::PlayerState startState = mission::PlayerState::onFoot;
    bool useCutscene = false;
    float cutsceneTime = 4.0f;
    bool skippable = false;
    // A squared fader in the scene; without it the HUD makes one from its template.
    bool sceneFader = true;
    // The real game manager; false: an OutcomeProbe in its place.
    bool realGameManager = true;
    // Stored progress: "key" and "openlevel".
    int selectedLevel = 1;
    int openLevel = 1;
    // Runs before any level component exists, for components that must be created first.
    std::function<void(engine::GameObject& root)> onRootMade;

    // The car kit: the car ("Car", tagged "PlayerVehicle") gets a Rigidbody without
    // gravity, a BoxCollider, a VehicleController and a first child "Body"; the player
    // gets a CapsuleCollider. Off: the car and the player are bare objects.
    bool carKit = false;
    // With the car kit, each piece can be left out.
    bool carEntryExit = true;
    bool playerCarEntry = true;
    // "CarCamera" with a VehicleCamera beside its Camera; off: a plain Camera.
    bool vehicleCamera = true;
    // The on-foot camera "TPSCamera", a child of the player, as PlayerCarEntry's TPSCamera.
    bool tpsCamera = true;
    // A driver figure "Driver" under the car, switched off, as CarEntryExit's Driver.
    bool driver = true;
    bool dashboard = false;
};

// Every piece of the built level, by what it is.
struct Level {
    engine::GameObject* root = nullptr;
    mission::LevelManager* lm = nullptr;
    mission::ObjectiveManager* table = nullptr;
    flow::GameManager* gm = nullptr;
    OutcomeProbe* outcome = nullptr;
    engine::GameObject* gameManagerObject = nullptr;
    mission::HUD_PopupManager* hud = nullptr;
    engine::AudioManager* audio = nullptr;

    engine::GameObject* player = nullptr;
    engine::GameObject* car = nullptr;
    engine::Transform* playerStart = nullptr;
    engine::Transform* carStart = nullptr;
    engine::GameObject* playerCamera = nullptr;
    engine::GameObject* carCamera = nullptr;
    engine::GameObject* eventCamera = nullptr;
    engine::GameObject* cutsceneCamera = nullptr;
    mission::LevelStartCutscene* mover = nullptr;

    engine::Canvas* hudCanvas = nullptr;
    engine::Canvas* vehicleCanvas = nullptr;
    engine::Canvas* playerControls = nullptr;
    engine::Canvas* popCanvas = nullptr;
    engine::GameObject* timerPanel = nullptr;
    engine::Text* timeText = nullptr;
    engine::Text* message = nullptr;
    engine::Text* description = nullptr;
    engine::Dropdown* objectiveList = nullptr;
    engine::Text* objectiveCaption = nullptr;
    engine::HudNavigationSystem* nav = nullptr;
    engine::Joystick* stick = nullptr;
    engine::Button* pause = nullptr;
    engine::Button* startOK = nullptr;
    engine::Button* skip = nullptr;
    engine::GameObject* pausePopup = nullptr;
    engine::GameObject* levelUpPopup = nullptr;
    engine::GameObject* levelFailPopup = nullptr;
    engine::SquaredScreenFader* sceneFader = nullptr;
    engine::Button* sitIn = nullptr;
    engine::Button* getOut = nullptr;

    // The car kit (LevelOptions::carKit); null for the pieces left out.
    engine::Rigidbody* carBody = nullptr;
    engine::BoxCollider* carCollider = nullptr;
    engine::VehicleController* carController = nullptr;
    mission::CarEntryExit* carEntry = nullptr;
    engine::GameObject* carBodyChild = nullptr;
    engine::GameObject* driver = nullptr;
    engine::VehicleCamera* vehicleCamera = nullptr;
    engine::VehicleDashboard* dashboard = nullptr;
    engine::CapsuleCollider* playerCollider = nullptr;
    mission::PlayerCarEntry* playerEntry = nullptr;
    engine::GameObject* tpsCamera = nullptr;
};

class LevelFixture {
  public:
    // Clip names of the audio holder.
    static constexpr const char* kClick = "click";
    static constexpr const char* kWin = "win";
    static constexpr const char* kLose = "lose";
    static constexpr const char* kPopUp = "popup";
    static constexpr const char* kTask = "task";

    LevelFixture();
    ~LevelFixture();
    LevelFixture(const LevelFixture&) = delete;
    LevelFixture& operator=(const LevelFixture&) = delete;

    // Builds the level inactive in a fresh scene "1", with the progress stored.
    Level& Build(const LevelOptions& options = {});
    // What the level chooser and the first frame do: activate the level, run its starts.
    void Begin();

    void Frames(int n, double dt = 0.02) { w.Frames(n, dt); }
    void RunFor(double seconds, double dt = 0.02) { w.RunFor(seconds, dt); }
    double Now() { return world().time().time(); }
    // Adopts a scene from its file text as the active scene (the level chooser's scene).
    void LoadSceneJson(const std::string& name, const std::string& json) {
        w.LoadSceneJson(name, json);
    }

    engine::World& world() { return w.world(); }
    engine::Log& log() { return w.log(); }
    engine::KeyValueStore& store() { return *store_; }
    engine::RecordingAudioDevice& audio() { return *audio_; }
    engine::DesktopPlatform& platform() { return *platform_; }
    std::size_t Played(const std::string& clip) const { return audio_->Count(clip); }
    Level& level() { return level_; }

    engine::ScriptedAds ads;
    TempAssets assets;

  private:
    // Declared before the world: its teardown (OnDestroy hooks) still reaches them.
    std::unique_ptr<engine::RecordingAudioDevice> audio_;
    std::unique_ptr<engine::DesktopPlatform> platform_;
    std::unique_ptr<engine::KeyValueStore> store_;
    TestWorld w;
    Level level_;
};

}  // namespace testing_support
