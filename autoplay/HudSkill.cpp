/*
 * Until the goal is won or lost, each step reads it afresh and offers its buttons to PressOnce in
 * a fixed order, ending at the first press that lands. A refused press lets the next button have
 * its turn and leaves its reason for Describe.
 */
#include "autoplay/HudSkill.h"

#include "autoplay/Goal.h"
#include "autoplay/Hands.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace autoplay {

bool HudSkill::PressOnce(engine::World& world, Hands& hands, engine::GameObject& button) {
    const double now = world.time().time();
    // Only the latest button is held back: pressed at 10.0, it is passed over until 10.5, while a
    // different button goes through at once.
    if (&button == last_ && now - lastAt_ < kRepress) return false;
    if (!hands.Press(button)) {
        refused_ = hands.lastRefusal();
        return false;
    }
    refused_.clear();
    last_ = &button;
    lastAt_ = now;
    return true;
}

bool HudSkill::Step(engine::World& world, Hands& hands, double dt) {
    (void)dt;
    const Goal goal = Goal::Read(world);
    if (goal.won || goal.lost) return false;
    if (goal.start && PressOnce(world, hands, *goal.start)) return true;
    if (goal.skip && PressOnce(world, hands, *goal.skip)) return true;
    for (engine::GameObject* button : goal.checkpointButtons)
        if (PressOnce(world, hands, *button)) return true;
    if (goal.action && PressOnce(world, hands, *goal.action)) return true;
    if (goal.getIn && !goal.inCar && goal.wants == Goal::Wants::Vehicle &&
        PressOnce(world, hands, *goal.getIn))
        return true;
    return false;
}

std::string HudSkill::Describe(const engine::World& world) const {
    (void)world;
    if (refused_.empty()) return {};
    return "could not press: " + refused_;
}

}  // namespace autoplay
