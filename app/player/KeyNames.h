// From SDL's keys to the engine's key names (engine/input/Input.h) and to the movement
// axes. Names follow the key's label (the keyboard layout); the axes follow the key's place,
// so WASD moves the same way on any layout.
#pragma once

#include <string>
#include <vector>

#include <SDL2/SDL_keyboard.h>

namespace player {

class KeyNames {
  public:
    // The names a key press queues: none for keys the game does not use, two for the
    // Android back key ("Back", and "Escape" as the game's menus read it).
    static std::vector<std::string> Names(SDL_Keycode key);
    // The key that queues this name first (a script's key typed on the keyboard), or
    // SDLK_UNKNOWN for a name no key gives.
    static SDL_Keycode KeyOf(const std::string& name);

    struct AxisStep {
        const char* axis = nullptr;  // "Horizontal", "Vertical", or nullptr
        float direction = 0.0f;      // -1 or 1
    };
    // WASD, by place. The arrow keys are keys by name only: they turn the view on foot and
    // steer the car (Input::KeyAxis), so they must not walk as well.
    static AxisStep Axis(SDL_Scancode key);
};

}  // namespace player
