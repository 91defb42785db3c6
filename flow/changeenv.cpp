/*
 * Each entry with a matching tag schedules st by name; a repeated call just sets the same active
 * states again.
 */
#include "flow/changeenv.h"

#include "engine/physics/Collider.h"

namespace flow {

namespace {
constexpr float kSwitchDelay = 0.5f;
}

void changeenv::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player") && !other.CompareTag("PlayerVehicle")) return;
    Invoke("st", kSwitchDelay);
}

void changeenv::st() {
    env1->SetActive(false);
    env2->SetActive(true);
}

}  // namespace flow
