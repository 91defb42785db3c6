/*
 * Translates between SDL keys and the engine's key names in both directions, and maps four
 * physical keys to movement axes. The tables are stateless. Names and KeyOf are not exact
 * inverses: several keys may share a name, and KeyOf picks one of them, so a new key usually needs
 * an entry in both.
 */
#include "app/player/KeyNames.h"

namespace player {

std::vector<std::string> KeyNames::Names(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return {std::string(1, static_cast<char>('A' + (key - SDLK_a)))};
    if (key >= SDLK_0 && key <= SDLK_9)
        return {std::string(1, static_cast<char>('0' + (key - SDLK_0)))};
    // SDL numbers the keypad from 1 to 9 and puts 0 after 9, so 0 has its own case below. Keypad 3
    // is SDLK_KP_1 + 2 and gives '1' + 2, "3", the same name as the top-row key.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return {std::string(1, static_cast<char>('1' + (key - SDLK_KP_1)))};
    if (key >= SDLK_F1 && key <= SDLK_F12) return {"F" + std::to_string(1 + (key - SDLK_F1))};
    switch (key) {
        case SDLK_KP_0:
            return {"0"};
        case SDLK_ESCAPE:
            return {"Escape"};
        case SDLK_AC_BACK:
            return {"Back", "Escape"};
        case SDLK_SPACE:
            return {"Space"};
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return {"Return"};
        case SDLK_TAB:
            return {"Tab"};
        case SDLK_LSHIFT:
            return {"LeftShift"};
        case SDLK_LEFT:
            return {"Left"};
        case SDLK_RIGHT:
            return {"Right"};
        case SDLK_UP:
            return {"Up"};
        case SDLK_DOWN:
            return {"Down"};
        default:
            return {};
    }
}

// Where keys share a name the main one is returned: "5" gives the top-row digit, "Return" the main
// Return key, "Escape" the Escape key and not Back.
SDL_Keycode KeyNames::KeyOf(const std::string& name) {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return SDLK_a + (name[0] - 'A');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return SDLK_0 + (name[0] - '0');
    // "F10" gives 10 and so SDLK_F1 + 9. A lone "F" was already taken as the letter, and "F13"
    // falls through to SDLK_UNKNOWN.
    if (name.size() >= 2 && name[0] == 'F' &&
        name.find_first_not_of("0123456789", 1) == name.npos) {
        const int n = std::stoi(name.substr(1));
        if (n >= 1 && n <= 12) return SDLK_F1 + (n - 1);
    }
    static constexpr std::pair<const char*, SDL_Keycode> kNamed[] = {
        {"Escape", SDLK_ESCAPE}, {"Back", SDLK_AC_BACK}, {"Space", SDLK_SPACE},
        {"Return", SDLK_RETURN}, {"Tab", SDLK_TAB},      {"LeftShift", SDLK_LSHIFT},
        {"Left", SDLK_LEFT},     {"Right", SDLK_RIGHT},  {"Up", SDLK_UP},
        {"Down", SDLK_DOWN}};
    for (const auto& [n, key] : kNamed)
        if (name == n) return key;
    return SDLK_UNKNOWN;
}

// Scancodes name positions on a US layout. On a French keyboard the key at W's place is labelled
// Z: it moves forward here, while Names calls it "Z".
KeyNames::AxisStep KeyNames::Axis(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_A:
            return {"Horizontal", -1.0f};
        case SDL_SCANCODE_D:
            return {"Horizontal", 1.0f};
        case SDL_SCANCODE_W:
            return {"Vertical", 1.0f};
        case SDL_SCANCODE_S:
            return {"Vertical", -1.0f};
        default:
            return {};
    }
}

}  // namespace player
