// The enterable car: seats the player who asks ("Act"), hands over the driving controls,
// the cameras and the HUD, lets the player out again through the HUD's get-out button or
// the keyboard key, and reports both moments to the level manager. Sits on the object that
// carries the vehicle kit's controller.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/kits/vehicle/VehicleSettings.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/Value.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Button.h"
#include "mission/GameManagerBase.h"

namespace mission {

class HUD_PopupManager;
class LevelManager;

class CarEntryExit : public engine::Behaviour {
  public:
    // The kit's shared settings: the keyboard key and the keep-engines-alive switch.
    engine::Ref<const engine::VehicleSettings> settings;
    engine::Ref<engine::VehicleController> carController;
    engine::Ref<engine::GameObject> carCamera;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> dashboard;
    // Made as the child "Get Out Position" at the car's left when the scene gives none.
    engine::Ref<engine::Transform> getOutPosition;
    engine::Ref<engine::GameObject> Driver;
    engine::Ref<GameManagerBase> gameManager;
    engine::Ref<engine::Button> GetOutCar;
    bool isPlayerIn = false;
    // The player is in as far as the enter and exit requests are concerned; cleared as soon
    // as the covered exit begins, while isPlayerIn waits for GetOut.
    bool opened = false;
    float waitTime = 1.0f;
    // The cool-down after getting in: no exit and no second entry while it runs.
    bool temp = false;
    std::string sitInObjectiveName = "SitInCar";
    std::string GetOutObjectiveName = "GetOutofCar";

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Seats fpsplayer (or the level manager's Player) unless the seat is taken, cooling
    // down, or still letting the last player out.
    void Act(engine::GameObject* fpsplayer);
    void GetIn();
    // The covered exit through the HUD button: reports onFoot and the task at once and puts
    // the player out a second later.
    void GetOutofCar();
    void GetOut();

    // Sends a request by name to the car that `part` belongs to: the object carrying the
    // kit's vehicle controller, found upward. A car that does not describe the request
    // ignores it.
    static void Request(engine::GameObject& part, const std::string& operation,
                        const engine::Value& arg = {});
    // The kit's component in the scene: one on an active object first, else one in this
    // level's own hierarchy even while switched off (kit objects are often authored off).
    template <class T>
    static T* FindKitComponent(const engine::Component& near);
    // The scene's settings, or the kit's defaults.
    static const engine::VehicleSettings& SettingsOf(
        engine::Ref<const engine::VehicleSettings>& cache, engine::World& world);

    static void Describe(engine::ClassBuilder<CarEntryExit>& c) {
        c.field("carController", &CarEntryExit::carController).runtime();
        c.field("carCamera", &CarEntryExit::carCamera).runtime();
        c.field("player", &CarEntryExit::player).runtime();
        c.field("dashboard", &CarEntryExit::dashboard).runtime();
        c.field("getOutPosition", &CarEntryExit::getOutPosition);
        c.field("Driver", &CarEntryExit::Driver);
        c.field("gameManager", &CarEntryExit::gameManager).runtime();
        c.field("GetOutCar", &CarEntryExit::GetOutCar).runtime();
        c.field("isPlayerIn", &CarEntryExit::isPlayerIn);
        c.field("opened", &CarEntryExit::opened).runtime();
        c.field("waitTime", &CarEntryExit::waitTime).runtime();
        c.field("temp", &CarEntryExit::temp).runtime();
        c.field("sitInObjectiveName", &CarEntryExit::sitInObjectiveName);
        c.field("GetOutObjectiveName", &CarEntryExit::GetOutObjectiveName);
        c.op("Act", &CarEntryExit::Act);
        c.op("GetIn", &CarEntryExit::GetIn);
        c.op("GetOutofCar", &CarEntryExit::GetOutofCar);
        c.op("GetOut", &CarEntryExit::GetOut);
    }

  private:
    engine::Sequence ActSequence(engine::Ref<engine::GameObject> fpsplayer);
    engine::Sequence HideDashboardAfterFirstFrame();
    const engine::VehicleSettings& Settings();
    HUD_PopupManager& Hud() const;
    LevelManager& Levels() const;

    int getOutListener_ = 0;
    // Whether this car last showed the shared get-out button; a car the player is not in
    // leaves it to the one the player is in. Claimed until the first step, which hides it.
    bool showsGetOut_ = true;
    // Where the player hung before getting in, so that getting out puts it back there
    // rather than at the scene's root.
    engine::Ref<engine::GameObject> playerParent_;
};

template <class T>
T* CarEntryExit::FindKitComponent(const engine::Component& near) {
    engine::World& w = near.world();
    for (engine::Scene* s : {&w.activeScene(), &w.persistentScene()})
        for (const auto& root : s->roots())
            if (root->activeSelf())
                if (T* t = root->template GetComponentInChildren<T>(false)) return t;
    const engine::GameObject* top = &near.gameObject();
    while (top->parent())
        top = top->parent();
    return top->template GetComponentInChildren<T>(true);
}

}  // namespace mission
