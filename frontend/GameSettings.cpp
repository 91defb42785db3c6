/*
 * Carries the player's settings between the key-value store, a plain value and the running game.
 * Read starts from the defaults and lets a stored key replace its field only after a check, so one
 * bad key leaves the others intact. Write stores the fields in the forms Read accepts, and
 * ApplyToGame pushes some of them to the services the world has. These three do not call one
 * another, so a changed setting has to be both written and applied by the caller.
 */
#include "frontend/GameSettings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/VolumeSettings.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/store/KeyValueStore.h"

namespace frontend {

namespace {

// The store reads a key of another type as the default: a default no stored value can
// have tells the two apart.
void ReadNumber(engine::KeyValueStore& store, engine::Log* log, const char* key, float lo, float hi,
                float& out) {
    if (!store.HasKey(key)) return;
    const float v = store.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    // Catches the NaN default of a key of another type as well as a stored NaN or infinity.
    if (!std::isfinite(v)) {
        if (log) log->Warning(std::string("settings: \"") + key + "\" is not a number; ignored");
        return;
    }
    // Only the value in memory is clamped: a stored volume of 1.5 reads as 1, and the warning
    // returns at each logged read until Write replaces the number.
    out = std::clamp(v, lo, hi);
    if (out != v)
        if (log)
            log->Warning(std::string("settings: \"") + key + "\" is out of range; set to " +
                         std::to_string(out));
}

void ReadSwitch(engine::KeyValueStore& store, engine::Log* log, const char* key, bool& out) {
    if (!store.HasKey(key)) return;
    // INT_MIN is neither 0 nor 1, so a key of another type fails the test below.
    const int v = store.GetInt(key, INT_MIN);
    if (v != 0 && v != 1) {
        if (log) log->Warning(std::string("settings: \"") + key + "\" is not 0 or 1; ignored");
        return;
    }
    out = v == 1;
}

// A text key: true with `value` one of `a` or `b`.
bool ReadChoice(engine::KeyValueStore& store, engine::Log* log, const char* key, const char* a,
                const char* b, std::string& value) {
    if (!store.HasKey(key)) return false;
    // A lone null character equals neither choice, so a key of another type is refused like an
    // unknown word.
    value = store.GetString(key, std::string(1, '\0'));
    if (value == a || value == b) return true;
    if (log)
        log->Warning(std::string("settings: \"") + key + "\" is neither \"" + a + "\" nor \"" + b +
                     "\"; ignored");
    return false;
}

}  // namespace

GameSettings GameSettings::Read(engine::KeyValueStore& store, engine::Log* log) {
    GameSettings s;
    ReadNumber(store, log, engine::VolumeSettings::kMusicKey, 0.0f, 1.0f, s.musicVolume);
    ReadNumber(store, log, engine::VolumeSettings::kSoundKey, 0.0f, 1.0f, s.soundVolume);
    ReadSwitch(store, log, kFullscreenKey, s.fullscreen);
    // Shared by both text settings. ReadChoice leaves a rejected text in it, so it is used only
    // after a true result.
    std::string text;
    if (ReadChoice(store, log, kAdsKey, "on", "off", text)) s.adsOff = text == "off";
    ReadNumber(store, log, kTextSizeKey, engine::Screen::kMinTextScale,
               engine::Screen::kMaxTextScale, s.textSize);
    if (ReadChoice(store, log, kColoursKey, "standard", "colourblind", text))
        s.colours = text == "colourblind" ? Colours::ColourBlind : Colours::Standard;
    ReadSwitch(store, log, kInvertLookKey, s.invertLook);
    return s;
}

void GameSettings::Write(engine::KeyValueStore& store) const {
    store.SetFloat(engine::VolumeSettings::kMusicKey, musicVolume);
    store.SetFloat(engine::VolumeSettings::kSoundKey, soundVolume);
    store.SetInt(kFullscreenKey, fullscreen ? 1 : 0);
    store.SetString(kAdsKey, adsOff ? "off" : "on");
    store.SetFloat(kTextSizeKey, textSize);
    store.SetString(kColoursKey, ColoursName(colours));
    store.SetInt(kInvertLookKey, invertLook ? 1 : 0);
}

void GameSettings::ApplyToGame(engine::World& world) const {
    if (auto* audio = world.Service<engine::AudioDevice>()) {
        audio->SetGroupVolume(engine::AudioGroup::Music, musicVolume);
        audio->SetGroupVolume(engine::AudioGroup::Sound, soundVolume);
    }
    if (auto* screen = world.Service<engine::Screen>()) screen->SetTextScale(textSize);
    if (auto* platform = world.Service<engine::Platform>()) platform->SetFullscreen(fullscreen);
}

// Rounding to whole steps before adding keeps float errors from building up and brings a stray
// value onto the grid: 0.34 counts as 3 steps, and one step up gives 0.4.
float GameSettings::StepVolume(float volume, int steps) {
    const float v = std::round(volume / kVolumeStep) + static_cast<float>(steps);
    return std::clamp(v * kVolumeStep, 0.0f, 1.0f);
}

// Works like StepVolume in steps of 0.25: 1.1 is 4.4 steps, rounds to 4, and one step up gives
// 1.25, within the screen's limits.
float GameSettings::StepTextSize(float size, int steps) {
    const float v = std::round(size / kTextSizeStep) + static_cast<float>(steps);
    return std::clamp(v * kTextSizeStep, engine::Screen::kMinTextScale,
                      engine::Screen::kMaxTextScale);
}

// Must return the same words that Read passes to ReadChoice, or a saved scheme would be ignored
// when read back.
const char* GameSettings::ColoursName(Colours c) {
    return c == Colours::ColourBlind ? "colourblind" : "standard";
}

}  // namespace frontend
