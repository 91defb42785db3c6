#include "world/carstop.h"

#include "engine/physics/Rigidbody.h"

namespace world {

namespace {
// So heavy a drag that the car comes to rest almost at once and cannot be pushed away.
constexpr float kHeldDrag = 100.0f;
// The drag a released car rolls with, whatever it had before the hold.
constexpr float kReleasedDrag = 0.05f;
}  // namespace

void carstop::Start() {
    StartSequence(stop());
}

engine::Sequence carstop::stop() {
    engine::Ref<engine::Rigidbody> body = car->GetComponent<engine::Rigidbody>();
    body->drag = kHeldDrag;
    engine::Ref<engine::GameObject> shown = cam ? &cam->gameObject() : nullptr;
    if (shown) shown->SetActive(true);
    co_await engine::Seconds(static_cast<float>(time));
    if (shown) shown->SetActive(false);
    if (body) body->drag = kReleasedDrag;
}

}  // namespace world
