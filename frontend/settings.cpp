/*
 * Start saves the scene's own colours before it first recolours anything, and ApplyToScene paints
 * from those saved copies, so switching schemes back and forth loses nothing. Each row's handler
 * hands a small edit to Change, which reads the store, edits values_, writes it back, applies it
 * to the game and the scene, refreshes the labels and logs. Without a store, values_ alone carries
 * the settings from one press to the next.
 */
#include "frontend/settings.h"

#include <cmath>
#include <functional>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/kits/FollowCamera.h"
#include "engine/kits/HudNavigationSystem.h"
#include "engine/store/KeyValueStore.h"

namespace frontend {

namespace {

// Rounds to the nearest whole number: 0.666 gives "67%", where the cast alone would cut it to 66.
std::string Percent(float v) {
    return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%";
}

// By name, so that the front end does not depend on the checkpoints' subsystem.
bool IsCheckpoint(const engine::GameObject* go) {
    // Start passes a mesh's parent, which is null for an object at the scene's root.
    if (!go) return false;
    // The tag or the component is enough. The class name is matched as text, so a rename there
    // would go unnoticed here.
    if (go->CompareTag("CP")) return true;
    for (const auto& c : go->components())
        if (c->ClassName() == "mission::CheckPointSystem") return true;
    return false;
}

void Show(engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

// Walks the active scene depth first, a parent before its children. The pointers are raw: use them
// at once or wrap them in a Ref, as Start does.
template <class T>
std::vector<T*> settings::SceneComponents() const {
    std::vector<T*> found;
    std::function<void(const engine::GameObject&)> visit = [&](const engine::GameObject& g) {
        for (T* c : g.GetComponents<T>())
            found.push_back(c);
        for (const auto& child : g.children())
            visit(*child);
    };
    for (const auto& root : world().activeScene().roots())
        visit(*root);
    return found;
}

void settings::Start() {
    // A bare world without a store has the defaults, and keeps changes for the scene only.
    if (auto* store = world().Service<engine::KeyValueStore>())
        values_ = GameSettings::Read(*store, nullptr);
    for (engine::HudNavigationSystem* nav : SceneComponents<engine::HudNavigationSystem>())
        navs_.push_back({engine::Ref(nav), nav->markerColor, nav->minimapTargetColor,
                         nav->minimapVehicleColor});
    // A checkpoint's glow is the see-through mesh it carries.
    for (engine::MeshRenderer* mesh : SceneComponents<engine::MeshRenderer>())
        if (IsCheckpoint(mesh->gameObject().parent()) && mesh->color.w < 1.0f)
            glows_.push_back({engine::Ref(mesh), mesh->color});
    // Must follow both loops: with the colour-blind scheme stored, this call overwrites the very
    // colours they save.
    ApplyToScene();
    ShowValues();
}

void settings::open() {
    ShowValues();
    if (popup) popup->SetActive(true);
}

void settings::close() {
    if (popup) popup->SetActive(false);
}

// Each change starts from the store: the window's volume keys may have moved a volume
// since the popup last read it.
void settings::StepMusic(int steps) {
    Change([steps](GameSettings& v) {
        // The log text is built after the step, so it shows the volume reached rather than the
        // step asked for.
        v.musicVolume = GameSettings::StepVolume(v.musicVolume, steps);
        return "music volume " + Percent(v.musicVolume);
    });
}

void settings::StepSound(int steps) {
    Change([steps](GameSettings& v) {
        v.soundVolume = GameSettings::StepVolume(v.soundVolume, steps);
        return "sound volume " + Percent(v.soundVolume);
    });
}

void settings::StepText(int steps) {
    Change([steps](GameSettings& v) {
        v.textSize = GameSettings::StepTextSize(v.textSize, steps);
        return "text size " + Percent(v.textSize);
    });
}

void settings::fullscreen() {
    Change([](GameSettings& v) {
        v.fullscreen = !v.fullscreen;
        return std::string("full screen ") + (v.fullscreen ? "on" : "off");
    });
}

void settings::ads() {
    Change([](GameSettings& v) {
        // The field says off while the row speaks of adverts: false turns true here and logs
        // "adverts off".
        v.adsOff = !v.adsOff;
        return std::string("adverts ") + (v.adsOff ? "off" : "on") + " from the next start";
    });
}

void settings::colours() {
    Change([](GameSettings& v) {
        v.colours = v.colours == GameSettings::Colours::Standard
                        ? GameSettings::Colours::ColourBlind
                        : GameSettings::Colours::Standard;
        return std::string("colours ") + GameSettings::ColoursName(v.colours);
    });
}

void settings::invertlook() {
    Change([](GameSettings& v) {
        v.invertLook = !v.invertLook;
        return std::string("inverted look ") + (v.invertLook ? "on" : "off");
    });
}

void settings::Change(const std::function<std::string(GameSettings&)>& edit) {
    auto* store = world().Service<engine::KeyValueStore>();
    if (store) values_ = GameSettings::Read(*store, nullptr);
    const std::string what = edit(values_);
    if (store) values_.Write(*store);
    values_.ApplyToGame(world());
    ApplyToScene();
    ShowValues();
    print("settings: " + what);
}

void settings::ApplyToScene() {
    const bool blind = values_.colours == GameSettings::Colours::ColourBlind;
    for (NavColours& n : navs_) {
        // A component destroyed since Start leaves its reference empty.
        if (!n.nav) continue;
        n.nav->markerColor = blind ? targetColour : n.marker;
        n.nav->minimapTargetColor = blind ? targetColour : n.target;
        n.nav->minimapVehicleColor = blind ? vehicleColour : n.vehicle;
    }
    for (Glow& g : glows_) {
        if (!g.mesh) continue;
        // Only red, green and blue change, so the glow stays see-through: with the default target
        // colour, (0, 1, 0, 0.3) becomes (0.90, 0.62, 0, 0.3).
        g.mesh->color = blind ? glm::vec4(glm::vec3(targetColour), g.colour.w) : g.colour;
    }
    // Cameras are looked up anew on each call, as they have no saved colour to restore; one added
    // after Start follows at the next change.
    for (engine::FollowCamera* camera : SceneComponents<engine::FollowCamera>())
        camera->invertLook = values_.invertLook;
}

void settings::ShowValues() {
    Show(musicLabel, "Music " + Percent(values_.musicVolume));
    Show(soundLabel, "Sound " + Percent(values_.soundVolume));
    Show(fullscreenLabel, std::string("Full screen: ") + (values_.fullscreen ? "on" : "off"));
    Show(adsLabel, std::string("Adverts: ") + (values_.adsOff ? "off" : "on"));
    Show(textSizeLabel, "Text size " + Percent(values_.textSize));
    Show(coloursLabel,
         std::string("Colours: ") +
             (values_.colours == GameSettings::Colours::Standard ? "standard" : "colour-blind"));
    Show(invertLabel, std::string("Inverted look: ") + (values_.invertLook ? "on" : "off"));
}

}  // namespace frontend
