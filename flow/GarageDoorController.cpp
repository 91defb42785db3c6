/*
 * Turns trigger events into the animator's "door" value: entering or staying sets 1, leaving sets
 * 0. Each handler first asks Admitted whether the collider's tag fits what the player is doing
 * now.
 */
#include "flow/GarageDoorController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "flow/LevelLookup.h"

namespace flow {

void GarageDoorController::Start() {
    anim = GarageDoor->gameObject().GetComponent<engine::Animator>();
    LM = LevelManagerByTag(world());
}

bool GarageDoorController::Admitted(const engine::Collider& other) {
    // The lookup in Start may have found nothing, so it is repeated here until it succeeds.
    if (!LM) LM = LevelManagerByTag(world());
    const mission::PlayerState state = LM->getPlayerState();
    return (other.CompareTag("Player") && state == mission::PlayerState::onFoot) ||
           (other.CompareTag("PlayerVehicle") && state == mission::PlayerState::onRide);
}

void GarageDoorController::OnTriggerEnter(engine::Collider& other) {
    if (!Admitted(other) || anim->GetInteger("door") == 1) return;
    anim->SetInteger("door", 1);
    print("enter");
}

void GarageDoorController::OnTriggerStay(engine::Collider& other) {
    if (!Admitted(other)) return;
    // Catches a player who changes state inside the trigger: a car refused on entry while the
    // player was on foot is admitted here once the player drives it.
    anim->SetInteger("door", 1);
    print("stay");
}

void GarageDoorController::OnTriggerExit(engine::Collider& other) {
    if (!Admitted(other) || anim->GetInteger("door") == 0) return;
    anim->SetInteger("door", 0);
    print("exit");
}

}  // namespace flow
