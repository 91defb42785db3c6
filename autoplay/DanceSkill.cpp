/*
 * Plays the dance from what is lit on screen. Each Step finds the first lit, visible arrow, sets a
 * press time when it differs from the last one, and presses once that time has come. It claims the
 * frame only when a press lands, leaving waiting frames to other skills.
 */
#include "autoplay/DanceSkill.h"

#include "autoplay/Hands.h"
#include "autoplay/Sight.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "flow/Lvl7scr.h"

namespace autoplay {

DanceSkill::DanceSkill(PlayerPace reaction) : reaction_(reaction) {}

bool DanceSkill::Step(engine::World& world, Hands& hands, double dt) {
    // Advances only when this skill is asked, so frames taken by an earlier skill do not count
    // toward the reaction.
    now_ += dt;
    auto* dance = world.FindObjectOfType<flow::Lvl7scr>();
    if (!dance) {
        lit_ = -1;
        return false;
    }
    int lit = -1;
    engine::GameObject* litArrow = nullptr;
    for (std::size_t i = 0; i < dance->buttons.size(); ++i) {
        if (!dance->buttons[i]) continue;
        engine::GameObject& arrow = dance->buttons[i]->gameObject();
        const auto* image = arrow.GetComponent<engine::Image>();
        if (!image || image->color.w < kLitAlpha || !Sight::Shown(world, arrow)) continue;
        lit = static_cast<int>(i);
        litArrow = &arrow;
        break;
    }
    if (lit < 0) {
        lit_ = -1;
        pressed_ = false;
        return false;
    }
    // A direct change from arrow 1 to arrow 2 counts too, with no dark frame between. Lit at 10.0
    // with a 0.3 s reaction, it is pressed from 10.3 on.
    if (lit != lit_) {
        // A new beat: look, then press.
        lit_ = lit;
        pressed_ = false;
        pressAt_ = now_ + reaction_.Next();
    }
    if (pressed_ || now_ < pressAt_) return false;
    // Refused (something lies over the pad): tried again next frame while it stays lit.
    if (!hands.Press(*litArrow)) return false;
    pressed_ = true;
    ++hits_;
    return true;
}

// Empty without a dance, which lets the autopilot's message pass to another skill.
std::string DanceSkill::Describe(const engine::World& world) const {
    if (!world.FindObjectOfType<flow::Lvl7scr>()) return {};
    return "dancing (" + std::to_string(hits_) + " arrows pressed" +
           (lit_ >= 0 ? ", arrow " + std::to_string(lit_) + " lit)" : ")");
}

}  // namespace autoplay
