// What a player sees of the interface: whether a UI object is on screen, whether a button
// on it takes a press, and the words it shows. Skills read the game through this, as a
// person reads the screen, rather than through the game's own state.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace autoplay {

class Sight {
  public:
    // The screen the runner lays the interface out on and touches land on, in pixels.
    static constexpr glm::vec2 kScreen{1280.0f, 720.0f};

    // An advert lies over the whole screen: nothing of the game shows.
    static bool Covered(const engine::World& world);
    // Laid out on an enabled canvas of the phone's screen, with no advert over it.
    static bool Shown(const engine::World& world, const engine::GameObject& object);
    // Shown and a button that takes a press now.
    static bool Pressable(const engine::World& world, const engine::GameObject& button);
    // The words a UI text or a 3D text on the object shows; without one, its child `Text`'s,
    // else the first words found among its descendants; "" without any.
    static std::string TextOf(const engine::GameObject& object);
};

}  // namespace autoplay
