// The player's settings: music and sound volumes, full screen, adverts off, text size, the
// colour scheme of markers and checkpoints, inverted look. Kept in the store, one key each,
// and read at start; a stored value of the wrong type or outside its range is ignored (or
// clamped, for a number) with one warning, so a damaged store never stops the game.
#pragma once

#include <string>

namespace engine {
class KeyValueStore;
class Log;
class World;
}  // namespace engine

namespace frontend {

class GameSettings {
  public:
    static constexpr const char* kFullscreenKey = "fullscreen";
    static constexpr const char* kAdsKey = "ads";
    static constexpr const char* kTextSizeKey = "text_size";
    static constexpr const char* kColoursKey = "colour_scheme";
    static constexpr const char* kInvertLookKey = "invert_look";
    // One press of a volume button, as one press of a volume key.
    static constexpr float kVolumeStep = 0.1f;
    static constexpr float kTextSizeStep = 0.25f;

    enum class Colours { Standard, ColourBlind };

    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    bool fullscreen = false;
    bool adsOff = false;
    float textSize = 1.0f;
    Colours colours = Colours::Standard;
    bool invertLook = false;

    // Warnings go to `log`; none without one (a scene reading what the start already checked).
    static GameSettings Read(engine::KeyValueStore& store, engine::Log* log);
    // Writes every key.
    void Write(engine::KeyValueStore& store) const;
    // What reaches past the scene: the sound device's volumes, the screen's text size and
    // the window's full screen. Adverts off takes effect at the next start.
    void ApplyToGame(engine::World& world) const;

    // Moves a volume by whole steps, kept on the step grid within 0..1.
    static float StepVolume(float volume, int steps);
    static float StepTextSize(float size, int steps);
    static const char* ColoursName(Colours c);
};

}  // namespace frontend
