// The player's side of getting into a car: a look ray finds a car in front of the player,
// the HUD's sit-in button or the keyboard key asks that car to take the player in, and a
// level that starts in the car seats the player at once. Sits on the player character.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/kits/vehicle/VehicleSettings.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Button.h"
#include "mission/GameManagerBase.h"

namespace mission {

class HUD_PopupManager;

class PlayerCarEntry : public engine::Behaviour {
  public:
    enum class PlayerType : std::int32_t { FirstPerson = 0, ThirdPerson = 1 };
    friend constexpr auto EnumEntries(PlayerType*) {
        return std::array{std::pair{"FirstPerson", 0}, std::pair{"ThirdPerson", 1}};
    }

    // The kit's shared settings: the keyboard enter/exit key.
    engine::Ref<const engine::VehicleSettings> settings;
    // Third-person raises the look ray by rayHeight.
    PlayerType playerType = PlayerType::FirstPerson;
    // The object handed to the car as the player. When unset: the topmost object tagged
    // "Player" above or at this one, else this object (never the level's root).
    engine::Ref<engine::GameObject> rootOfPlayer;
    float maxRayDistance = 2.0f;
    float rayHeight = 1.0f;
    // The on-foot camera: active exactly while this component is enabled.
    engine::Ref<engine::GameObject> TPSCamera;
    engine::Ref<GameManagerBase> gameManager;
    engine::Ref<engine::Button> SitInCar;
    // What the last look ray hit, car or not; Sitin enters the car it belongs to.
    engine::Ref<engine::Collider> lastHit;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The covered entry through the sit-in button into the car last looked at.
    void Sitin();
    // Seats the player in Mycar at once: a level that starts in the car.
    void startSitIn(engine::Transform& Mycar);
    void startSitIn(engine::GameObject* Mycar);

    static void Describe(engine::ClassBuilder<PlayerCarEntry>& c) {
        c.field("playerType", &PlayerCarEntry::playerType);
        c.field("rootOfPlayer", &PlayerCarEntry::rootOfPlayer);
        c.field("maxRayDistance", &PlayerCarEntry::maxRayDistance);
        c.field("rayHeight", &PlayerCarEntry::rayHeight);
        c.field("TPSCamera", &PlayerCarEntry::TPSCamera);
        c.field("gameManager", &PlayerCarEntry::gameManager);
        c.field("SitInCar", &PlayerCarEntry::SitInCar).runtime();
        c.field("lastHit", &PlayerCarEntry::lastHit).runtime();
        c.op("Sitin", &PlayerCarEntry::Sitin);
        c.op("startSitIn", static_cast<void (PlayerCarEntry::*)(engine::GameObject*)>(
                               &PlayerCarEntry::startSitIn));
    }

  private:
    engine::Sequence SitCar(engine::Ref<engine::Transform> car);
    // Fills gameManager and rootOfPlayer when the scene left them unset; also before
    // Start, for a level that seats the player during the level manager's start.
    void EnsureReferences();
    HUD_PopupManager& Hud() const;

    int sitInListener_ = 0;
};

}  // namespace mission
