// The desktop's keys for a level's HUD: a key presses the HUD button a player would touch
// (the action button, get in, get out), Escape pauses and resumes through the pause
// popup's own buttons, and while the pause or an outcome popup shows, the controls behind
// it are held back, as on a phone the popup covers them. Sits beside the HUD popup
// manager. Keys come through the engine's input, so scripts drive it as the keyboard does.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Button.h"
#include "mission/HUD_PopupManager.h"

namespace mission {

class HudKeys : public engine::Behaviour {
  public:
    // Unset: the HUD popup manager on this object.
    engine::Ref<HUD_PopupManager> hud;
    // Press whichever of the action, get-out and get-in buttons is offered.
    std::vector<std::string> actionKeys{"E", "Return"};
    // Gets in and out through the HUD's buttons, so the level hears of it; the vehicle
    // kit's own key (VehicleSettings::enterExitKey) would not tell it.
    std::string carKey = "F";
    // Pause, resume, close the open objective list. The Android back key arrives as both.
    std::vector<std::string> backKeys{"Escape", "Back"};

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Whether a player could press this button now: shown on an enabled canvas, and
    // interactable.
    bool Offered(const engine::Button* button) const;
    // The pause popup, or an outcome popup, covers the screen.
    bool PopupShown() const;

    static void Describe(engine::ClassBuilder<HudKeys>& c) {
        c.field("hud", &HudKeys::hud);
        c.field("actionKeys", &HudKeys::actionKeys);
        c.field("carKey", &HudKeys::carKey);
        c.field("backKeys", &HudKeys::backKeys);
        // Before the controllers read this frame's input.
        c.executionOrder(-50);
    }

  private:
    bool AnyDown(const std::vector<std::string>& keys) const;
    bool Shown(const engine::GameObject* popup) const;
    // Queued as a touch's release would queue it: the button acts in the next input phase.
    void Press(engine::Button& button);
    void Back();
    engine::Button* ResumeButton() const;

    bool blocking_ = false;
};

}  // namespace mission
