/*
 * Takes one snapshot of the level for the autopilot: what to reach, who is where, and which
 * buttons and popups are up. Goal::Read fills a fresh Goal by tag lookups, then computes a single
 * UI layout that the button tests share. The checkpoint, the seat and the link's own buttons are
 * read before the HUD, because Read returns early without a HUD manager and what it has by then
 * must stand. The pointers are borrowed from the world, so a Goal is good only while those objects
 * live.
 */
#include "autoplay/Goal.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Tags.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiLayout.h"
#include "flow/Transponder.h"
#include "mission/CheckPointSystem.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"

namespace autoplay {

namespace {

// Whether an element is laid out does not depend on the screen's size.
constexpr glm::vec2 kLayoutScreen{1280.0f, 720.0f};

engine::GameObject* IfShown(const engine::UiLayout& layout, engine::Button* button) {
    // A null button is a normal answer here, so callers can pass an unset HUD reference or a
    // failed component lookup straight in.
    if (!button || !button->isActiveAndEnabled() || !button->interactable) return nullptr;
    engine::GameObject& go = button->gameObject();
    return layout.Find(go) ? &go : nullptr;
}

bool Shown(const mission::HUD_PopupManager& hud, const engine::GameObject* popup) {
    return popup && popup->activeInHierarchy() && hud.PopCanvas &&
           hud.PopCanvas->isActiveAndEnabled();
}

// Walks depth first, a parent's button before those of its children. An inactive object ends the
// walk for its whole subtree, while a button that IfShown turns down still has its children looked
// at.
void CollectButtons(const engine::UiLayout& layout, engine::GameObject& go,
                    std::vector<engine::GameObject*>& out) {
    if (!go.activeInHierarchy()) return;
    if (engine::GameObject* shown = IfShown(layout, go.GetComponent<engine::Button>()))
        out.push_back(shown);
    for (const auto& child : go.children())
        CollectButtons(layout, *child, out);
}

// The first trigger in component order decides; solid colliders are passed over. Its centre is in
// the object's own space, so it goes through the matrix with w = 1 to pick up the translation:
// centre (0, 1, 0) on an unturned, unscaled object at (5, 0, 2) gives (5, 1, 2).
glm::vec3 TriggerCentre(const engine::GameObject& go) {
    for (const auto& c : go.components()) {
        const auto* collider = dynamic_cast<const engine::Collider*>(c.get());
        if (collider && collider->isTrigger)
            return glm::vec3(go.transform().localToWorldMatrix() *
                             glm::vec4(collider->center, 1.0f));
    }
    return go.transform().position();
}

// The chain's current link: the checkpoint, or, for a link that is no trigger (and so not
// tagged), the first active child of the level's "Checkpoints".
engine::GameObject* CurrentLink(engine::GameObject* checkpoint, engine::GameObject* lmObject) {
    if (checkpoint) return checkpoint;
    // The level is taken to be the parent of the level manager's object, so without a manager or a
    // parent there is no link to offer.
    engine::GameObject* level = lmObject ? lmObject->parent() : nullptr;
    if (!level) return nullptr;
    for (const auto& child : level->children()) {
        if (child->name() != "Checkpoints") continue;
        for (const auto& link : child->children())
            if (link->activeInHierarchy()) return link.get();
    }
    return nullptr;
}

Goal::Wants WantsOf(const engine::GameObject& cp) {
    // A CheckPointSystem has the first word, and a trigger kind other than Vehicle counts as on
    // foot. The Transponder matters only when there is no such component.
    if (const auto* system = cp.GetComponent<mission::CheckPointSystem>())
        return system->trigger == mission::Trigger::Vehicle ? Goal::Wants::Vehicle
                                                            : Goal::Wants::OnFoot;
    if (cp.GetComponent<flow::Transponder>()) return Goal::Wants::OnFoot;
    return Goal::Wants::Either;
}

}  // namespace

Goal Goal::Read(engine::World& world) {
    Goal goal;
    goal.player = world.FindWithTag(engine::tags::kPlayer);
    goal.car = world.FindWithTag(engine::tags::kPlayerVehicle);
    if (engine::GameObject* cp = world.FindWithTag(engine::tags::kCheckpoint)) {
        goal.checkpoint = cp;
        goal.where = TriggerCentre(*cp);
        goal.wants = WantsOf(*cp);
    }
    engine::GameObject* lmObject = world.FindWithTag(engine::tags::kLevelManager);
    if (lmObject)
        if (const auto* lm = lmObject->GetComponent<mission::LevelManager>())
            goal.inCar = lm->getPlayerState() == mission::PlayerState::onRide;

    const engine::UiLayout layout = engine::UiLayout::Compute(world, kLayoutScreen);
    if (engine::GameObject* link = CurrentLink(goal.checkpoint, lmObject))
        CollectButtons(layout, *link, goal.checkpointButtons);
    engine::GameObject* gm = world.FindWithTag(engine::tags::kGameManager);
    const auto* hud = gm ? gm->GetComponent<mission::HUD_PopupManager>() : nullptr;
    if (!hud) return goal;
    goal.action = IfShown(layout, hud->ActionButton.Get());
    goal.getIn = IfShown(layout, hud->SitInCar.Get());
    goal.getOut = IfShown(layout, hud->GetOutOfCar.Get());
    goal.start = IfShown(layout, hud->StartOKButton.Get());
    goal.skip = IfShown(layout, hud->CutSceneSkip.Get());
    // inCar must be settled by now, as it picks which canvas is asked. Without a level manager it
    // stays false and the on-foot controls count.
    const engine::Canvas* controls =
        goal.inCar ? hud->VehicleCanvas.Get() : hud->PlayerControls.Get();
    goal.controls = controls && controls->isActiveAndEnabled();
    goal.won = Shown(*hud, hud->LevelUpPopup.Get());
    goal.lost = Shown(*hud, hud->LevelFailPopup.Get());
    return goal;
}

// Adding 0.0 is what removes the sign: -0.04 scales to -0.4, rounds to -0.0, and -0.0 + 0.0 is
// 0.0.
std::string Goal::Format(glm::vec3 v) {
    // Rounded to a decimetre, and no "-0.0".
    auto r = [](float x) { return std::round(static_cast<double>(x) * 10.0) / 10.0 + 0.0; };
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", r(v.x), r(v.y), r(v.z));
    return text;
}

// Falls back to the player's object when seated but no car was found, and to the origin when there
// is no player either.
glm::vec3 Goal::playerPosition() const {
    if (inCar && car) return car->transform().position();
    return player ? player->transform().position() : glm::vec3(0.0f);
}

std::string Goal::Describe() const {
    if (!checkpoint) return "no checkpoint active";
    const char* how = wants == Wants::OnFoot    ? "on foot"
                      : wants == Wants::Vehicle ? "by car"
                                                : "by its buttons";
    return checkpoint->name() + " (" + how + ") at " + Format(where);
}

}  // namespace autoplay
