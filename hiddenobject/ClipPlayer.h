// Plays the search scene's clips by name on an object's animation component.
#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace hiddenobject {

class ClipPlayer {
  public:
    static bool HasAnimation(const engine::GameObject& object);
    // An object without an animation component is a scene that is not complete: the
    // engine's null-reference error.
    static void Play(engine::GameObject& object, const std::string& clip);
    // Seconds; 0 for a clip the component does not hold.
    static float Length(engine::GameObject& object, const std::string& clip);
};

}  // namespace hiddenobject
