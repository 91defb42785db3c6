// What the level asks of the player now, read from the world as a player reads the screen:
// the marker to reach and whether it wants them on foot or in the car, where they and the
// car are, and which of the HUD's buttons are shown. A plain reading: it decides nothing.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace autoplay {

class Goal {
  public:
    // How the active checkpoint must be reached.
    enum class Wants {
        Nothing,  // no checkpoint is active (a level without a chain, or between links)
        OnFoot,   // the player walking in
        Vehicle,  // the player's car driving in
        Either,   // a link that takes no trigger kind (one that is played by its buttons)
    };

    // Reads the world as it stands now; every pointer may be null.
    static Goal Read(engine::World& world);

    // The active checkpoint (tagged "CP") and the centre of its trigger volume, or its
    // position when it has none.
    engine::GameObject* checkpoint = nullptr;
    glm::vec3 where{0.0f};
    Wants wants = Wants::Nothing;

    engine::GameObject* player = nullptr;
    // The level's car (tagged "PlayerVehicle").
    engine::GameObject* car = nullptr;
    // The player sits in the car.
    bool inCar = false;

    // The controls are shown: the stick on foot, the car's pedals and wheel when seated.
    // While they are taken away (a dialogue, an action) a player does not move.
    bool controls = false;

    // The HUD's buttons a player could press now: shown and interactable.
    engine::GameObject* action = nullptr;
    engine::GameObject* getIn = nullptr;
    engine::GameObject* getOut = nullptr;
    engine::GameObject* start = nullptr;
    engine::GameObject* skip = nullptr;
    // Buttons shown on the chain's current link itself (a link played by its own canvas,
    // which is no trigger and so not tagged).
    std::vector<engine::GameObject*> checkpointButtons;

    // The success or the failure popup is up.
    bool won = false;
    bool lost = false;

    // Where the player is: the car's position while seated.
    glm::vec3 playerPosition() const;
    // "CP03_Sink (on foot) at (x, y, z)", for messages.
    std::string Describe() const;
    // "(x, y, z)" to a decimetre.
    static std::string Format(glm::vec3 v);
};

}  // namespace autoplay
