/*
 * Moves the player between walking and driving. Act starts ActSequence, which records the player,
 * calls GetIn and holds temp for waitTime. GetOutofCar switches the HUD and the level state at
 * once and leaves GetOut to run a second later, while the key in Update calls GetOut directly. The
 * flags opened and temp gate these requests, and isPlayerIn follows the actual seating. GetOut
 * uses the player and parent recorded on entry, so it relies on an entry before it.
 */
#include "mission/CarEntryExit.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Camera.h"
#include "engine/kits/HudNavigationSystem.h"
#include "engine/kits/vehicle/VehicleCamera.h"
#include "engine/kits/vehicle/VehicleDashboard.h"
#include "engine/platform/Platform.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"

namespace mission {

namespace {

// Pitch and roll dropped, heading kept: the heading is read from the forward direction
// laid flat, or from the up direction when the forward one points straight up or down.
glm::quat Upright(const glm::quat& q) {
    glm::vec3 flat = q * glm::vec3(0, 0, 1);
    flat.y = 0.0f;
    // This compares a squared length, so the fallback starts when the flat part is shorter than
    // 0.0001 and its direction would be mostly rounding noise.
    if (flat.x * flat.x + flat.z * flat.z < 1e-8f) {
        flat = q * glm::vec3(0, 1, 0);
        flat.y = 0.0f;
    }
    // x goes before z because the heading is measured from +z: a forward of (1, 0, 0) gives a
    // quarter turn about y.
    return glm::angleAxis(std::atan2(flat.x, flat.z), glm::vec3(0, 1, 0));
}

}  // namespace

void CarEntryExit::Awake() {
    carController = GetComponent<engine::VehicleController>();
    if (auto* cam = FindKitComponent<engine::VehicleCamera>(*this)) carCamera = &cam->gameObject();
    if (engine::GameObject* g = world().FindWithTag("GameManager"))
        gameManager = g->GetComponent<GameManagerBase>();
    if (gameManager)
        if (auto* hud = gameManager->gameObject().GetComponent<HUD_PopupManager>())
            GetOutCar = hud->GetOutOfCar;
    // The listener holds a Ref and tests it, so a click after this car is gone does nothing. The
    // kept id lets OnDestroy remove it.
    if (GetOutCar)
        getOutListener_ = GetOutCar->AddListener([self = engine::Ref<CarEntryExit>(this)] {
            if (self) self->GetOutofCar();
        });
    if (auto* board = FindKitComponent<engine::VehicleDashboard>(*this))
        dashboard = &board->gameObject();
    if (!getOutPosition) {
        engine::GameObject& spot = world().CreateGameObject("Get Out Position", &gameObject());
        spot.transform().localPosition = {-1.5f, 0.0f, 0.0f};
        spot.transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        getOutPosition = &spot.transform();
    }
}

void CarEntryExit::Start() {
    Settings();
    if (dashboard) StartSequence(HideDashboardAfterFirstFrame());
}

engine::Sequence CarEntryExit::HideDashboardAfterFirstFrame() {
    co_await engine::EndOfFrame();
    // A level that starts in the car has seated the player already: its dashboard stays.
    if (dashboard && !isPlayerIn) dashboard->SetActive(false);
}

void CarEntryExit::Update() {
    const float speed = carController ? carController->speed() : 0.0f;
    // The key works below a speed of 0.5, while the button needs less than 0.1: at 0.3 only the
    // key lets the player out.
    if (world().input().GetKeyDown(Settings().enterExitKeyName()) && opened && !temp &&
        speed < 0.5f) {
        GetOut();
        opened = false;
        temp = false;
    }
    const bool show = opened && speed < 0.1f;
    // Written while the button should show and once more when it should stop, so an idle car does
    // not hide the button another car is showing.
    if (GetOutCar && (show || showsGetOut_)) GetOutCar->gameObject().SetActive(show);
    showsGetOut_ = show;
    // Repeated each update, so control switched on elsewhere does not last on an empty car.
    if (!isPlayerIn && carController) carController->canControl = false;
}

void CarEntryExit::OnDestroy() {
    if (GetOutCar) GetOutCar->RemoveListener(getOutListener_);
}

void CarEntryExit::Act(engine::GameObject* fpsplayer) {
    StartSequence(ActSequence(fpsplayer));
}

engine::Sequence CarEntryExit::ActSequence(engine::Ref<engine::GameObject> fpsplayer) {
    // Refused requests leave `player` alone: it is the one GetOut has to put back. While a
    // covered exit waits for GetOut the seat is not free either.
    if (opened || temp || IsInvoking("GetOut")) co_return;
    player = fpsplayer ? fpsplayer : Levels().Player;
    GetIn();
    opened = true;
    // With the default waitTime of 1, both ways out are refused for the first second.
    temp = true;
    co_await engine::Seconds(waitTime);
    temp = false;
}

void CarEntryExit::GetIn() {
    isPlayerIn = true;
    engine::VehicleCamera* follow =
        carCamera ? carCamera->GetComponent<engine::VehicleCamera>() : nullptr;
    if (follow) follow->SetTarget(transform());
    if (carCamera) carCamera->SetActive(true);
    LevelManager& levels = Levels();
    levels.SetPlayerState(PlayerState::onRide);
    if (follow) {
        follow->cameraSwitchCount = 10;
        follow->ChangeCamera();
    }
    // Child 0 is off while the player drives; GetOutofCar switches it on again.
    if (gameObject().childCount() > 0) gameObject().GetChild(0).SetActive(false);
    if (follow) follow->SetTarget(transform());

    engine::GameObject& seated = *player;
    // Must be read before SetParent replaces it with the car.
    playerParent_ = seated.parent();
    seated.SetParent(&gameObject(), true);
    seated.transform().localPosition = glm::vec3(0.0f);
    seated.transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    seated.SetActive(false);

    if (carController) carController->canControl = true;
    if (Driver) Driver->SetActive(true);
    HUD_PopupManager& hud = Hud();
    hud.VehicleCanvas->setEnabled(true);
    engine::Ref<engine::HudNavigationSystem> nav =
        hud.Minimap->GetComponent<engine::HudNavigationSystem>();
    engine::Ref<engine::Camera> driving =
        levels.VehiclesCamera->GetComponentInChildren<engine::Camera>(true);
    nav->ChangePlayerCamera(driving.Get());
    nav->ChangePlayerController(&driving->transform());
    levels.TaskCompleted(sitInObjectiveName);
    if (dashboard) {
        dashboard->SetActive(true);
        if (auto* board = dashboard->GetComponent<engine::VehicleDashboard>();
            board && carController)
            board->Connect(*carController);
    }
    if (carController && !carController->engineRunning)
        Request(carController->gameObject(), "StartEngine");
    if (auto* platform = world().Service<engine::Platform>()) platform->SetCursorLocked(false);
}

void CarEntryExit::GetOutofCar() {
    const float speed = carController ? carController->speed() : 0.0f;
    // The negated comparison also refuses a NaN speed, which a plain "speed >= 0.1f" test would
    // let through.
    if (!opened || temp || !(speed < 0.1f)) return;
    if (gameObject().childCount() > 0) gameObject().GetChild(0).SetActive(true);
    HUD_PopupManager& hud = Hud();
    LevelManager& levels = Levels();
    hud.fader->FadeIn(1.0f);
    levels.SetPlayerState(PlayerState::onFoot);
    hud.VehicleCanvas->setEnabled(false);
    engine::Ref<engine::HudNavigationSystem> nav =
        hud.Minimap->GetComponent<engine::HudNavigationSystem>();
    nav->ChangePlayerCamera(levels.PlayerCamera->GetComponent<engine::Camera>());
    nav->ChangePlayerController(&levels.PlayerCamera->transform());
    hud.fader->FadeOut(2.0f);
    Invoke("GetOut", 1.0f);
    // Cleared before GetOut has run: the next Update hides the button and a second exit request is
    // refused. Until then the pending GetOut keeps ActSequence from seating anyone.
    opened = false;
    temp = false;
    hud.PlayerControls->setEnabled(true);
    levels.TaskCompleted(GetOutObjectiveName);
}

void CarEntryExit::GetOut() {
    isPlayerIn = false;
    engine::GameObject& out = *player;
    out.SetParent(playerParent_.Get(), true);
    out.transform().SetPositionAndRotation(getOutPosition->position(), getOutPosition->rotation());
    if (Driver) Driver->SetActive(false);
    // Only the heading of the get-out spot is kept, so a player leaving a tilted car still stands
    // upright.
    out.transform().setRotation(Upright(out.transform().rotation()));
    if (carCamera) carCamera->SetActive(false);
    out.SetActive(true);
    if (carController) {
        carController->canControl = false;
        if (!Settings().keepEnginesAlive) carController->KillEngine();
    }
    if (dashboard) dashboard->SetActive(false);
}

void CarEntryExit::Request(engine::GameObject& part, const std::string& operation,
                           const engine::Value& arg) {
    engine::GameObject* car = &part;
    // Ends with null when neither the part nor an ancestor has the controller; nothing is sent
    // then.
    while (car && !car->GetComponent<engine::VehicleController>())
        car = car->parent();
    if (car) part.world().SendMessage(*car, operation, arg, engine::World::Receiver::Optional);
}

const engine::VehicleSettings& CarEntryExit::SettingsOf(
    engine::Ref<const engine::VehicleSettings>& cache, engine::World& world) {
    // A settings object that is already assigned wins; the shared one is looked up only for an
    // empty cache and then kept.
    if (!cache) cache = &engine::VehicleSettings::Shared(world);
    return *cache;
}

const engine::VehicleSettings& CarEntryExit::Settings() {
    return SettingsOf(settings, world());
}

HUD_PopupManager& CarEntryExit::Hud() const {
    return *engine::Ref<HUD_PopupManager>(
        gameManager->gameObject().GetComponent<HUD_PopupManager>());
}

LevelManager& CarEntryExit::Levels() const {
    return *gameManager->levelManager;
}

}  // namespace mission
