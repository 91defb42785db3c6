/*
 * Casts a look ray every frame, offers the sit-in button for a car in view and sends that car an
 * "Act" request carrying the player's root object. The request leaves by three paths: the key
 * sends it at once, the button after a covered one-second wait, and startSitIn directly. Update
 * leaves the ray's result in lastHit, which is where the button's handler finds its car.
 */
#include "mission/PlayerCarEntry.h"

#include "engine/core/World.h"
#include "engine/kits/vehicle/VehicleCamera.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "mission/CarEntryExit.h"
#include "mission/HUD_PopupManager.h"

namespace mission {

void PlayerCarEntry::OnEnable() {
    if (TPSCamera) TPSCamera->SetActive(true);
}

void PlayerCarEntry::OnDisable() {
    if (TPSCamera) TPSCamera->SetActive(false);
}

void PlayerCarEntry::Start() {
    EnsureReferences();
    CarEntryExit::SettingsOf(settings, world());
    // The driving camera stays off while the player walks.
    if (auto* driving = CarEntryExit::FindKitComponent<engine::VehicleCamera>(*this))
        driving->gameObject().SetActive(false);
    if (gameManager)
        if (auto* hud = gameManager->gameObject().GetComponent<HUD_PopupManager>())
            SitInCar = hud->SitInCar;
    if (!SitInCar) {
        print("no button");
        return;
    }
    // The handler holds a Ref and tests it before use instead of relying on a bare this; the
    // returned id lets OnDestroy remove exactly this listener.
    sitInListener_ = SitInCar->AddListener([self = engine::Ref<PlayerCarEntry>(this)] {
        if (self) self->Sitin();
    });
}

void PlayerCarEntry::Update() {
    glm::vec3 origin = transform().position();
    if (playerType == PlayerType::ThirdPerson) origin.y += rayHeight;
    engine::RaycastHit hit;
    engine::Collider* seen =
        engine::Physics::Raycast(world(), origin, transform().forward(), maxRayDistance, hit);
    // The collider may belong to a child part of the car, so the search goes up through the
    // parents. A wall or a miss gives null, which hides the button below.
    const CarEntryExit* car =
        seen ? seen->gameObject().GetComponentInParent<CarEntryExit>() : nullptr;
    const bool shown = SitInCar && SitInCar->gameObject().activeSelf();
    if (car) {
        if (SitInCar && !shown && !car->isPlayerIn) SitInCar->gameObject().SetActive(true);
        const std::string key = CarEntryExit::SettingsOf(settings, world()).enterExitKeyName();
        if (world().input().GetKeyDown(key))
            CarEntryExit::Request(seen->gameObject(), "Act", rootOfPlayer);
    } else if (shown) {
        SitInCar->gameObject().SetActive(false);
    }
    // Stored for misses and non-cars too, so Sitin has to repeat the car check.
    lastHit = seen;
}

void PlayerCarEntry::OnDestroy() {
    if (SitInCar) SitInCar->RemoveListener(sitInListener_);
}

void PlayerCarEntry::Sitin() {
    EnsureReferences();
    // Without a car in view there is nothing to enter; covering the screen and taking the
    // controls away would strand the player.
    if (!lastHit || !lastHit->gameObject().GetComponentInParent<CarEntryExit>()) return;
    StartSequence(SitCar(&lastHit->transform()));
    print(gameManager->gameObject().name());
}

engine::Sequence PlayerCarEntry::SitCar(engine::Ref<engine::Transform> car) {
    HUD_PopupManager& hud = Hud();
    hud.fader->FadeIn(1.0f);
    hud.fader->FadeOut(2.0f);
    hud.PlayerControls->setEnabled(false);
    co_await engine::Seconds(1.0);
    // The car is tested only after the wait, since it may have gone during that second.
    if (car) CarEntryExit::Request(car->gameObject(), "Act", rootOfPlayer);
    if (SitInCar) SitInCar->gameObject().SetActive(false);
}

void PlayerCarEntry::startSitIn(engine::Transform& Mycar) {
    EnsureReferences();
    CarEntryExit::Request(Mycar.gameObject(), "Act", rootOfPlayer);
}

void PlayerCarEntry::startSitIn(engine::GameObject* Mycar) {
    startSitIn(engine::Ref<engine::GameObject>(Mycar)->transform());
}

void PlayerCarEntry::EnsureReferences() {
    if (!gameManager)
        if (engine::GameObject* g = world().FindWithTag("GameManager"))
            gameManager = g->GetComponent<GameManagerBase>();
    if (!rootOfPlayer) {
        // The scene's root would be the whole level, which the car must never swallow.
        engine::GameObject* top = &gameObject();
        // The walk continues past the first match, so the topmost tagged object wins: for Level >
        // Player (tagged) > Body (tagged) > this object, it yields Player.
        for (engine::GameObject* g = &gameObject(); g; g = g->parent())
            if (g->CompareTag("Player")) top = g;
        rootOfPlayer = top;
    }
}

// Needs gameManager to be set; SitCar gets here through Sitin, which calls EnsureReferences first.
HUD_PopupManager& PlayerCarEntry::Hud() const {
    return *engine::Ref<HUD_PopupManager>(
        gameManager->gameObject().GetComponent<HUD_PopupManager>());
}

}  // namespace mission
