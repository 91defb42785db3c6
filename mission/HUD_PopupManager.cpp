/*
 * Switches a level's canvases, controls, message text and objective dropdown on request, and
 * settles at start which screen fader is used. Showing the HUD or the controls depends on the
 * player state, looked up afresh on each call through the game manager and its level manager, so
 * the level manager must have registered itself there first. Hiding ignores the state and covers
 * both modes.
 */
#include "mission/HUD_PopupManager.h"

#include "engine/core/World.h"
#include "engine/kits/Joystick.h"
#include "engine/scene/SceneManager.h"
#include "mission/LevelManager.h"

namespace mission {

void HUD_PopupManager::Start() {
    onHideHUD();
    if (auto* existing = engine::SquaredScreenFader::FindLive(world())) {
        fader = existing;
    } else {
        engine::GameObject* made = world().scenes().InstantiateTemplate(faderPrefab.name);
        fader = made ? made->GetComponent<engine::SquaredScreenFader>() : nullptr;
    }
    fader->FadeOut(1.0f);
}

void HUD_PopupManager::onHideHUD() {
    HUD->setEnabled(false);
    VehicleCanvas->setEnabled(false);
    PlayerControls->setEnabled(false);
}

void HUD_PopupManager::onShowHUD() {
    HUD->setEnabled(true);
    // Turns on the canvas for the current state without turning off the other one, so after a
    // change of state onHideHUD has to run first.
    switch (CurrentPlayerState()) {
        case PlayerState::onFoot:
            PlayerControls->setEnabled(true);
            break;
        case PlayerState::onRide:
            VehicleCanvas->setEnabled(true);
            break;
    }
}

void HUD_PopupManager::onhideControl() {
    PauseButton->gameObject().SetActive(false);
    engine::Ref<engine::Canvas>(PlayerControls->GetComponent<engine::Canvas>())->setEnabled(false);
    engine::Joystick& stick = MovementStick();
    stick.freeze = true;
    stick.Recenter();
    PlayerControls->setEnabled(false);
    VehicleCanvas->setEnabled(false);
    world().input().setTouchSimulation(true);
}

void HUD_PopupManager::onshowcontrol() {
    switch (CurrentPlayerState()) {
        case PlayerState::onFoot:
            PauseButton->gameObject().SetActive(true);
            engine::Ref<engine::Canvas>(PlayerControls->GetComponent<engine::Canvas>())
                ->setEnabled(true);
            PlayerControls->setEnabled(true);
            world().input().setTouchSimulation(true);
            MovementStick().freeze = false;
            PlayerControls->gameObject().SetActive(true);
            break;
        case PlayerState::onRide:
            VehicleCanvas->setEnabled(true);
            break;
    }
}

void HUD_PopupManager::ShowMessage(std::string Message, float time) {
    SpecialMessage->text = std::move(Message);
    SpecialMessage->gameObject().SetActive(true);
    // The hide is scheduled by name, so renaming HideMessage must reach this string. Two 5-second
    // messages shown at 0 and 3 seconds both vanish at 5, the second after only 2.
    Invoke("HideMessage", time);
}

void HUD_PopupManager::ShowMessage(std::string Message) {
    SpecialMessage->text = std::move(Message);
}

void HUD_PopupManager::HideMessage() {
    SpecialMessage->gameObject().SetActive(false);
}

void HUD_PopupManager::setObjectiveList(std::vector<std::string> l, int Val) {
    engine::Dropdown& list = *ObjectiveList;
    // Cleared first so that a second call replaces the entries; Val selects by position, so it is
    // set once the new ones are in.
    list.ClearOptions();
    list.AddOptions(l);
    list.setValue(Val);
    // The value may not change (0 before and after), yet the caption must show the new
    // first entry.
    list.RefreshShownValue();
}

PlayerState HUD_PopupManager::CurrentPlayerState() const {
    engine::Ref<GameManagerBase> gm = GetComponent<GameManagerBase>();
    return gm->levelManager->getPlayerState();
}

engine::Joystick& HUD_PopupManager::MovementStick() const {
    // Found by position, not by name: reordering the children of PlayerControls breaks hiding the
    // controls, and showing them on foot.
    engine::GameObject& holder = PlayerControls->gameObject().GetChild(3).GetChild(1);
    return *engine::Ref<engine::Joystick>(holder.GetComponent<engine::Joystick>());
}

}  // namespace mission
