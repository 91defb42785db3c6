// The settings popup of the menu and of the pause popup: each row shows a setting and has
// buttons that change it at once; every change is stored as it is made. On start it also
// gives the scene the stored colour scheme (screen marker, minimap dots, checkpoint glows)
// and inverted look (every follow camera).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "frontend/GameSettings.h"

namespace engine {
class HudNavigationSystem;
}

namespace frontend {

class settings : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> popup;
    engine::Ref<engine::Text> musicLabel;
    engine::Ref<engine::Text> soundLabel;
    engine::Ref<engine::Text> fullscreenLabel;
    engine::Ref<engine::Text> adsLabel;
    engine::Ref<engine::Text> textSizeLabel;
    engine::Ref<engine::Text> coloursLabel;
    engine::Ref<engine::Text> invertLabel;
    // The colour-blind scheme: where to go (marker, target dot, checkpoint glow) against
    // the car's dot, a pair that deuteranopes and protanopes tell apart (orange and blue).
    // The standard scheme is the scene's own colours.
    glm::vec4 targetColour{0.90f, 0.62f, 0.0f, 1.0f};
    glm::vec4 vehicleColour{0.0f, 0.45f, 0.70f, 1.0f};

    void Start() override;

    void open();
    void close();
    void musicdown() { StepMusic(-1); }
    void musicup() { StepMusic(1); }
    void sounddown() { StepSound(-1); }
    void soundup() { StepSound(1); }
    void textsmaller() { StepText(-1); }
    void textbigger() { StepText(1); }
    void fullscreen();
    void ads();
    void colours();
    void invertlook();

    static void Describe(engine::ClassBuilder<settings>& c) {
        c.field("popup", &settings::popup);
        c.field("musicLabel", &settings::musicLabel);
        c.field("soundLabel", &settings::soundLabel);
        c.field("fullscreenLabel", &settings::fullscreenLabel);
        c.field("adsLabel", &settings::adsLabel);
        c.field("textSizeLabel", &settings::textSizeLabel);
        c.field("coloursLabel", &settings::coloursLabel);
        c.field("invertLabel", &settings::invertLabel);
        c.field("targetColour", &settings::targetColour);
        c.field("vehicleColour", &settings::vehicleColour);
        c.op("open", &settings::open);
        c.op("close", &settings::close);
        c.op("musicdown", &settings::musicdown);
        c.op("musicup", &settings::musicup);
        c.op("sounddown", &settings::sounddown);
        c.op("soundup", &settings::soundup);
        c.op("textsmaller", &settings::textsmaller);
        c.op("textbigger", &settings::textbigger);
        c.op("fullscreen", &settings::fullscreen);
        c.op("ads", &settings::ads);
        c.op("colours", &settings::colours);
        c.op("invertlook", &settings::invertlook);
    }

  private:
    void StepMusic(int steps);
    void StepSound(int steps);
    void StepText(int steps);
    // Edits the stored settings, stores, applies and shows them; logs what `edit` says.
    void Change(const std::function<std::string(GameSettings&)>& edit);
    void ApplyToScene();
    void ShowValues();
    template <class T>
    std::vector<T*> SceneComponents() const;

    GameSettings values_;
    // The scene's own colours, which the standard scheme puts back.
    struct NavColours {
        engine::Ref<engine::HudNavigationSystem> nav;
        glm::vec4 marker;
        glm::vec4 target;
        glm::vec4 vehicle;
    };
    struct Glow {
        engine::Ref<engine::MeshRenderer> mesh;
        glm::vec4 colour;
    };
    std::vector<NavColours> navs_;
    std::vector<Glow> glows_;
};

}  // namespace frontend
