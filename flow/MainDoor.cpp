/*
 * Entering writes value to the animator at once; leaving starts a sequence that writes 0 three
 * seconds later. Neither handler looks at the collider, so whatever sets off the trigger works the
 * door.
 */
#include "flow/MainDoor.h"

#include "engine/core/GameObject.h"

namespace flow {

namespace {
constexpr float kCloseAfter = 3.0f;
}

void MainDoor::Start() {
    MainDoorAnim = gameObject().GetComponentInParent<engine::Animator>();
}

void MainDoor::OnTriggerEnter(engine::Collider&) {
    MainDoorAnim->SetInteger("MainDoor", value);
}

void MainDoor::OnTriggerExit(engine::Collider&) {
    StartSequence(Close());
}

engine::Sequence MainDoor::Close() {
    co_await engine::Seconds(kCloseAfter);
    // A door removed meanwhile has nothing left to close.
    if (engine::Animator* a = MainDoorAnim.Get()) a->SetInteger("MainDoor", 0);
}

}  // namespace flow
