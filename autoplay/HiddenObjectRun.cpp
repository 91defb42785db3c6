/*
 * Drives the world frame by frame from the main menu through one search round and reports how it
 * went. Until a game controller exists the loop looks for the menu button; from then on it watches
 * for the win or the end of the clock and otherwise lets the skill act. Input is queued between
 * BeginFrame and EndFrame, and RunFrame then advances the game with it.
 */
#include "autoplay/HiddenObjectRun.h"

#include <iomanip>
#include <sstream>

#include "autoplay/HiddenObjectSkill.h"
#include "autoplay/Sight.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiLayout.h"
#include "hiddenobject/KelmGameController.h"

namespace autoplay {

namespace {

// A shown button that takes a press and reads `text`.
engine::GameObject* ButtonReading(const engine::World& world, const std::string& text) {
    // The layout is computed anew on each call, and the first node that matches the text exactly
    // wins.
    for (const auto& node : engine::UiLayout::Compute(world, Sight::kScreen).nodes()) {
        if (!node.object || !node.object->GetComponent<engine::Button>()) continue;
        if (Sight::Pressable(world, *node.object) && Sight::TextOf(*node.object) == text)
            return node.object;
    }
    return nullptr;
}

std::string Seconds(double s) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(2) << s << " s";
    return o.str();
}

}  // namespace

bool HiddenObjectRun::Play(engine::World& world, const Hands::PressCheck& pressCheck,
                           std::ostream& out, const Options& options) {
    Hands hands(world, pressCheck);
    HiddenObjectSkill skill;
    // The limit is measured on the world's own clock from here, not in real time, and includes the
    // time spent in the menu.
    const double start = world.time().time();
    double roundStart = -1.0;
    bool menuPressed = false;
    int findsSeen = 0;
    while (world.time().time() - start < options.limit) {
        hands.BeginFrame();
        auto* game = world.FindObjectOfType<hiddenobject::KelmGameController>();
        if (!game && !menuPressed) {
            if (engine::GameObject* button = ButtonReading(world, kMenuButtonText)) {
                // Only a press that was accepted sets menuPressed; a refused one is tried again
                // next frame. Once set, the button is left alone while the search scene has yet to
                // bring its controller.
                if (hands.Press(*button)) {
                    menuPressed = true;
                    out << "autoplay: pressed \"" << kMenuButtonText << "\"\n";
                }
            }
        }
        if (game) {
            // The round's time starts at the first unpaused frame, so a start screen that pauses
            // the game is not counted. The win test below also waits for this moment.
            if (roundStart < 0 && !game->isPaused) roundStart = world.time().time();
            // The score bar that shows once the round's last copy is found.
            if (roundStart >= 0 && game->scoreBar && game->scoreBar->activeInHierarchy()) {
                out << "autoplay: the round is won, " << skill.finds() << " found, in "
                    << Seconds(world.time().time() - (roundStart < 0 ? start : roundStart)) << " ("
                    << Seconds(world.time().time() - start) << " from the menu)\n";
                return true;
            }
            // Tested after the win, so a round whose score bar is up counts as won even if the
            // clock has run out too.
            if (game->timeIsUp()) {
                out << "autoplay: stuck: the clock ran out, " << skill.Describe(world) << "\n";
                return false;
            }
            skill.Step(world, hands, options.dt);
            if (skill.finds() != findsSeen) {
                findsSeen = skill.finds();
                out << "autoplay: touched " << skill.lastTouched() << " (" << findsSeen << ")\n";
            }
        }
        hands.EndFrame();
        world.RunFrame(options.dt);
    }
    // Describe gives an empty string without a controller, so the scene's name is reported
    // instead.
    const std::string where = world.FindObjectOfType<hiddenobject::KelmGameController>()
                                  ? skill.Describe(world)
                                  : "in scene \"" + world.scenes().activeSceneName() + "\", no \"" +
                                        kMenuButtonText + "\" button to press";
    out << "autoplay: stuck after " << Seconds(options.limit) << ": " << where << "\n";
    return false;
}

}  // namespace autoplay
