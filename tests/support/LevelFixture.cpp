/*
 * Assembles a level in code for tests. The constructor registers the services with the world and
 * writes the scene files a level can lead to. Build stores the progress, adopts a scene named "1",
 * creates the objects under an inactive root and wires their components together. Begin then
 * activates that root and runs one frame, so it needs a Build before it. The Level holds plain
 * pointers to objects and components created through the world, which it does not own.
 */
#include "tests/support/LevelFixture.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Scene.h"
#include "engine/kits/ads/AdsSdk.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/PersistentCall.h"

namespace testing_support {

namespace {

constexpr const char* kEmptyScene = R"({"objects": []})";
// What a reload finds: a level whose game manager starts the scene.
constexpr const char* kReloadedLevel = R"({"objects": [
    {"name": "GameManager", "tag": "GameManager", "components": [{"type": "flow::GameManager"}]}
]})";

}  // namespace

// The audio device, store and platform take the world's clock or log, yet the world is declared
// after them. They are therefore made here in the body, where all members already exist, and not
// in an initializer list.
LevelFixture::LevelFixture() {
    audio_ = std::make_unique<engine::RecordingAudioDevice>(w->time());
    store_ = engine::KeyValueStore::InMemory(w.log());
    // Anything but landscape-left, so that a test sees the screen turn.
    platform_ =
        std::make_unique<engine::DesktopPlatform>(w.log(), engine::ScreenOrientation::Portrait);
    // The world receives raw pointers under the interface types, while ownership stays with the
    // fixture.
    w->SetService<engine::AudioDevice>(audio_.get());
    w->SetService<engine::AdsSdk>(&ads);
    w->SetService<engine::Platform>(platform_.get());
    w->SetService<engine::KeyValueStore>(store_.get());
    assets.Scene("Menu", kEmptyScene);
    assets.Scene("levelselecion", kEmptyScene);
    assets.Scene("Loading", kEmptyScene);
    assets.Scene("1", kReloadedLevel);
    w->scenes().SetAssets(assets.files());
}

LevelFixture::~LevelFixture() {
    // Shutdown comes first, while the store is still registered and alive for the teardown hooks.
    // The service pointer is cleared before the store is freed, so the world does not keep a
    // dangling one. The other services outlive the world, because members are destroyed in reverse
    // order of declaration.
    w->Shutdown();
    w->SetService<engine::KeyValueStore>(nullptr);
    store_.reset();
}

Level& LevelFixture::Build(const LevelOptions& o) {
    // Stored before any level component exists, so components read the chosen progress from their
    // first hook on.
    store_->SetInt("openlevel", o.openLevel);
    store_->SetInt("key", o.selectedLevel);
    w->AdoptScene(std::make_unique<engine::Scene>("1"));

    engine::World& world = w.world();
    // The flag is the object's own: a child made active still waits for the inactive root above
    // it.
    auto make = [&world](const std::string& name, engine::GameObject* parent,
                         bool active = true) -> engine::GameObject& {
        engine::GameObject& go = world.CreateGameObject(name, parent);
        go.SetActive(active);
        return go;
    };
    Level& L = level_;
    // Clears the pointers of an earlier Build, so pieces left out this time are null. The same
    // Level is reused, so a reference returned by an earlier call now shows the new level.
    L = Level{};
    // Inactive until Begin, so that the references between components are all set before their
    // start hooks run.
    L.root = &make("Level1", nullptr, false);
    if (o.onRootMade) o.onRootMade(*L.root);

    engine::GameObject& lmObject = make("LevelManager", L.root);
    lmObject.setTag("LevelManager");
    L.lm = lmObject.AddComponent<mission::LevelManager>();
    L.table = lmObject.AddComponent<mission::ObjectiveManager>();
    L.table->objectives = o.objectives;

    engine::GameObject& gmObject = make("GameManager", L.root);
    gmObject.setTag("GameManager");
    L.gameManagerObject = &gmObject;
    // Either L.gm or L.outcome is set, the other stays null. This base pointer holds whichever was
    // made, so the wiring further down serves both.
    mission::GameManagerBase* gm = nullptr;
    if (o.realGameManager)
        gm = L.gm = gmObject.AddComponent<flow::GameManager>();
    else
        gm = L.outcome = gmObject.AddComponent<OutcomeProbe>();
    L.hud = gmObject.AddComponent<mission::HUD_PopupManager>();

    engine::GameObject& audioObject = make("Audio", L.root);
    auto* source = audioObject.AddComponent<engine::AudioSource>();
    L.audio = audioObject.AddComponent<engine::AudioManager>();
    L.audio->SoundManagerGameObject = source;
    // Each sound has its own clip name, so that Played(kWin) does not count a click or a popup.
    L.audio->Click = {kClick};
    L.audio->Win = {kWin};
    L.audio->Lose = {kLose};
    L.audio->popUpSound = {kPopUp};
    L.audio->TaskSound = {kTask};

    // Inactive in the scene: the level manager switches the player on.
    L.player = &make("Player", L.root, false);
    L.player->setTag("Player");
    L.player->AddComponent<engine::Animator>();
    L.car = &make("Car", L.root);
    L.car->setTag("PlayerVehicle");
    if (o.carKit) {
        // Away from the car and looking past it.
        L.player->transform().localPosition = {-4, 0, 0};
        L.playerCollider = L.player->AddComponent<engine::CapsuleCollider>();
        L.playerCollider->radius = 0.3f;
        L.playerCollider->height = 1.8f;
        if (o.tpsCamera) {
            L.tpsCamera = &make("TPSCamera", L.player);
            L.tpsCamera->transform().localPosition = {0, 2, -3};
            L.tpsCamera->AddComponent<engine::Camera>();
        }
        if (o.playerCarEntry) {
            L.playerEntry = L.player->AddComponent<mission::PlayerCarEntry>();
            // Null when the tpsCamera option is off. The camera has to be made before this line,
            // or the entry component would get null in every case.
            L.playerEntry->TPSCamera = L.tpsCamera;
        }
        L.carBody = L.car->AddComponent<engine::Rigidbody>();
        L.carBody->mass = 1200.0f;
        // The level has no ground, so with gravity the car would sink during a test's frames.
        L.carBody->useGravity = false;
        L.carCollider = L.car->AddComponent<engine::BoxCollider>();
        // As built, with both colliders centred on their objects, the box reaches x = -1 and the
        // capsule x = -4 + 0.3 = -3.7, which leaves a gap of 2.7.
        L.carCollider->size = {2.0f, 1.5f, 4.0f};
        L.carController = L.car->AddComponent<engine::VehicleController>();
        // Made before the driver, so that it is the car's first child with or without one.
        L.carBodyChild = &make("Body", L.car);
        if (o.driver) L.driver = &make("Driver", L.car, false);
        if (o.carEntryExit) {
            L.carEntry = L.car->AddComponent<mission::CarEntryExit>();
            L.carEntry->Driver = L.driver;
        }
    }
    L.playerStart = &make("PlayerStart", L.root).transform();
    // The angles are converted because glm works in radians. 90 degrees about y turns the +z axis
    // to +x, and the car's 180 below turns it to -z. Neither start is the origin or unrotated, so
    // a test can tell whether an object was really placed there.
    L.playerStart->SetPositionAndRotation({1, 0, 2}, glm::quat(glm::radians(glm::vec3(0, 90, 0))));
    L.carStart = &make("CarStart", L.root).transform();
    L.carStart->SetPositionAndRotation({5, 0, 5}, glm::quat(glm::radians(glm::vec3(0, 180, 0))));
    L.playerCamera = &make("PlayerCamera", L.root);
    L.playerCamera->AddComponent<engine::Camera>();
    engine::GameObject& carCamera = make("CarCamera", L.root, false);
    L.carCamera = &carCamera;
    // This option and dashboard count only together with carKit; vehicleCamera is true by default
    // and has no effect alone.
    if (o.carKit && o.vehicleCamera)
        L.vehicleCamera = carCamera.AddComponent<engine::VehicleCamera>();
    carCamera.AddComponent<engine::Camera>();
    if (o.carKit && o.dashboard)
        L.dashboard = make("Dashboard", L.root).AddComponent<engine::VehicleDashboard>();
    L.eventCamera = &make("EventCamera", L.root, false);
    L.cutsceneCamera = &make("CutsceneCamera", L.root, false);
    L.cutsceneCamera->AddComponent<engine::Camera>();
    L.mover = L.cutsceneCamera->AddComponent<mission::LevelStartCutscene>();
    L.mover->IsSkipAble = o.skippable;

    // The HUD.
    engine::GameObject& hudObject = make("HUD", L.root);
    L.hudCanvas = hudObject.AddComponent<engine::Canvas>();
    L.timerPanel = &make("TimerPanel", &hudObject);
    L.timeText = make("TimeText", L.timerPanel).AddComponent<engine::Text>();
    L.message = make("Message", &hudObject, false).AddComponent<engine::Text>();
    L.nav = make("Minimap", &hudObject).AddComponent<engine::HudNavigationSystem>();
    engine::GameObject& listObject = make("ObjectiveList", &hudObject);
    L.objectiveCaption = make("Label", &listObject).AddComponent<engine::Text>();
    L.objectiveList = listObject.AddComponent<engine::Dropdown>();
    L.objectiveList->captionText = L.objectiveCaption;
    L.pause = make("PauseButton", &hudObject).AddComponent<engine::Button>();
    auto* sitIn = L.sitIn = make("SitInCar", &hudObject, false).AddComponent<engine::Button>();
    auto* getOut = L.getOut = make("GetOutOfCar", &hudObject, false).AddComponent<engine::Button>();
    auto* action = make("ActionButton", &hudObject, false).AddComponent<engine::Button>();

    engine::GameObject& vehicleObject = make("VehicleCanvas", L.root);
    L.vehicleCanvas = vehicleObject.AddComponent<engine::Canvas>();
    engine::GameObject& controlsObject = make("PlayerControls", L.root);
    L.playerControls = controlsObject.AddComponent<engine::Canvas>();
    // Bare objects without components, present only as named siblings of the stick.
    for (const char* name : {"Look", "Jump", "Run"})
        make(name, &controlsObject);
    engine::GameObject& sticks = make("MoveStick", &controlsObject);
    make("Base", &sticks);
    L.stick = make("Knob", &sticks).AddComponent<engine::Joystick>();

    engine::GameObject& popObject = make("PopCanvas", L.root);
    L.popCanvas = popObject.AddComponent<engine::Canvas>();
    // The popups start inactive under a canvas that is itself active.
    L.pausePopup = &make("PausePopup", &popObject, false);
    L.levelUpPopup = &make("LevelUpPopup", &popObject, false);
    L.levelFailPopup = &make("LevelFailPopup", &popObject, false);
    engine::GameObject& rateUs = make("RateUsPopup", &popObject, false);
    L.startOK = make("StartOK", &popObject, false).AddComponent<engine::Button>();
    L.description = make("LevelDescription", &popObject, false).AddComponent<engine::Text>();
    L.skip = make("CutSceneSkip", &popObject, false).AddComponent<engine::Button>();

    if (o.sceneFader)
        L.sceneFader = make("Fader", L.root).AddComponent<engine::SquaredScreenFader>();

    mission::HUD_PopupManager& hud = *L.hud;
    hud.HUD = L.hudCanvas;
    hud.VehicleCanvas = L.vehicleCanvas;
    hud.PlayerControls = L.playerControls;
    hud.Minimap = &L.nav->gameObject();
    hud.TimeText = L.timeText;
    hud.SpecialMessage = L.message;
    hud.PauseButton = L.pause;
    hud.SitInCar = sitIn;
    hud.GetOutOfCar = getOut;
    hud.ActionButton = action;
    hud.PopCanvas = L.popCanvas;
    hud.PausePopup = L.pausePopup;
    hud.LevelUpPopup = L.levelUpPopup;
    hud.LevelFailPopup = L.levelFailPopup;
    hud.RateUsPopup = &rateUs;
    hud.StartOKButton = L.startOK;
    hud.LevelDescptionT = L.description;
    // Only a name: the constructor writes scene files but no template, so a test that needs this
    // one adds it through assets.
    hud.faderPrefab = {"squared_fader"};
    hud.ObjectiveList = L.objectiveList;
    hud.CutSceneSkip = L.skip;

    gm->hudPopupManager = L.hud;
    // With an OutcomeProbe in place L.gm is null, and the start button gets no call bound here.
    if (L.gm) {
        L.gm->AudioManager = L.audio;
        // The scene binds the start button to the game manager.
        engine::PersistentCall startOK;
        startOK.target = &gmObject;
        // The function is named by a string, so the compiler will not notice if StartOK is
        // renamed.
        startOK.function = "StartOK";
        L.startOK->onClick.push_back(startOK);
    }

    mission::LevelManager& lm = *L.lm;
    lm.LevelDescription = "Make dinner for the family";
    lm.gameManager = gm;
    lm.objectiveManager = L.table;
    lm.hudPopupManager = L.hud;
    lm.AudioManager = L.audio;
    lm.Player = L.player;
    lm.Playervehicle = L.car;
    lm.PlayerStartState = o.startState;
    lm.PlayerInitialPosition = L.playerStart;
    lm.VehicleInitialPosition = L.carStart;
    lm.PlayerCamera = L.playerCamera;
    lm.VehiclesCamera = &carCamera;
    lm.EventCamera = L.eventCamera;
    lm.LevelStartCutsceneCamera = L.cutsceneCamera;
    lm.LevelStartCutSceneTime = o.cutsceneTime;
    lm.UseLevelStartCutscene = o.useCutscene;
    lm.isTimeTrial = o.isTimeTrial;
    return L;
}

// The frame uses the default step of 0.02 seconds, so a test that measures time should read Now()
// after this call and not assume zero.
void LevelFixture::Begin() {
    level_.root->SetActive(true);
    w.Frames(1);
}

}  // namespace testing_support
