// A level's on-screen interface: the registry of its canvases, popups, buttons, texts,
// objective list and screen fader, which the level's other components switch directly,
// and a few operations of its own. Sits on the object tagged "GameManager", beside the
// game manager, through which it reaches the level manager.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/kits/SquaredScreenFader.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/TemplateRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "mission/PlayerState.h"

namespace engine {
class Joystick;
}

namespace mission {

class HUD_PopupManager : public engine::Behaviour {
  public:
    engine::Ref<engine::Canvas> HUD;
    engine::Ref<engine::Canvas> VehicleCanvas;
    // Child 3, then its child 1, carries the on-foot movement joystick.
    engine::Ref<engine::Canvas> PlayerControls;
    engine::Ref<engine::GameObject> Minimap;
    engine::Ref<engine::Text> ScoreText;
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::Text> SpecialMessage;
    engine::Ref<engine::Button> PauseButton;
    engine::Ref<engine::Button> SitInCar;
    engine::Ref<engine::Button> GetOutOfCar;
    engine::Ref<engine::Button> ActionButton;

    engine::Ref<engine::Canvas> PopCanvas;
    engine::Ref<engine::GameObject> PausePopup;
    engine::Ref<engine::GameObject> LevelUpPopup;
    engine::Ref<engine::GameObject> LevelFailPopup;
    engine::Ref<engine::GameObject> RateUsPopup;
    engine::Ref<engine::Button> StartOKButton;
    engine::Ref<engine::Text> LevelDescptionT;

    engine::TemplateRef faderPrefab;
    // Fixed at level start: the scene's own squared fader, or a new one from faderPrefab.
    engine::Ref<engine::SquaredScreenFader> fader;
    engine::Ref<engine::Dropdown> ObjectiveList;
    engine::Ref<engine::Button> CutSceneSkip;

    void Start() override;

    void onHideHUD();
    void onShowHUD();
    // Takes the controls away whatever the player state; the joystick is frozen and
    // recentred so the character stops.
    void onhideControl();
    void onshowcontrol();
    // Earlier scheduled hides are not cancelled: the first one hides a newer message.
    void ShowMessage(std::string Message, float time);
    // Sets the text only; the message object is neither shown nor hidden.
    void ShowMessage(std::string Message);
    void HideMessage();
    void setObjectiveList(std::vector<std::string> l, int Val);

    static void Describe(engine::ClassBuilder<HUD_PopupManager>& c) {
        c.field("HUD", &HUD_PopupManager::HUD).heading("HUD");
        c.field("VehicleCanvas", &HUD_PopupManager::VehicleCanvas);
        c.field("PlayerControls", &HUD_PopupManager::PlayerControls);
        c.field("Minimap", &HUD_PopupManager::Minimap);
        c.field("ScoreText", &HUD_PopupManager::ScoreText);
        c.field("TimeText", &HUD_PopupManager::TimeText);
        c.field("SpecialMessage", &HUD_PopupManager::SpecialMessage);
        c.field("PauseButton", &HUD_PopupManager::PauseButton);
        c.field("SitInCar", &HUD_PopupManager::SitInCar);
        c.field("GetOutOfCar", &HUD_PopupManager::GetOutOfCar);
        c.field("ActionButton", &HUD_PopupManager::ActionButton);
        c.field("PopCanvas", &HUD_PopupManager::PopCanvas).heading("PopUps");
        c.field("PausePopup", &HUD_PopupManager::PausePopup);
        c.field("LevelUpPopup", &HUD_PopupManager::LevelUpPopup);
        c.field("LevelFailPopup", &HUD_PopupManager::LevelFailPopup);
        c.field("RateUsPopup", &HUD_PopupManager::RateUsPopup);
        c.field("StartOKButton", &HUD_PopupManager::StartOKButton);
        c.field("LevelDescptionT", &HUD_PopupManager::LevelDescptionT);
        c.field("faderPrefab", &HUD_PopupManager::faderPrefab).heading("Miscallenous");
        c.field("fader", &HUD_PopupManager::fader).hidden();
        c.field("ObjectiveList", &HUD_PopupManager::ObjectiveList);
        c.field("CutSceneSkip", &HUD_PopupManager::CutSceneSkip);
        c.op("onHideHUD", &HUD_PopupManager::onHideHUD);
        c.op("onShowHUD", &HUD_PopupManager::onShowHUD);
        c.op("onhideControl", &HUD_PopupManager::onhideControl);
        c.op("onshowcontrol", &HUD_PopupManager::onshowcontrol);
        c.op("ShowMessage",
             static_cast<void (HUD_PopupManager::*)(std::string)>(&HUD_PopupManager::ShowMessage));
        c.op("HideMessage", &HUD_PopupManager::HideMessage);
    }

  private:
    // From the level manager, through the game manager on this object.
    PlayerState CurrentPlayerState() const;
    engine::Joystick& MovementStick() const;
};

}  // namespace mission
