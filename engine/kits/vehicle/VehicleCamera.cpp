/*
 * Places a camera relative to a car each LateUpdate, in a view chosen by a running switch count.
 * Goal computes the ideal pose; LateUpdate either jumps to it or eases towards it. A jump is
 * requested through snap_, which stays set through frames without a car or Camera, so the first
 * frame that has both starts in place.
 */
#include "engine/kits/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void VehicleCamera::SetTarget(Transform& car) {
    playerCar = &car;
    snap_ = true;
}

void VehicleCamera::ChangeCamera() {
    ++cameraSwitchCount;
}

VehicleCamera::View VehicleCamera::view() const {
    // The second modulo keeps a negative count in range: -1 gives kViewCount - 1, the last view.
    return static_cast<View>(((cameraSwitchCount % kViewCount) + kViewCount) % kViewCount);
}

void VehicleCamera::Start() {
    snap_ = true;
    shownCount_ = cameraSwitchCount;
}

void VehicleCamera::Goal(const Transform& car, glm::vec3& eye, glm::quat& look) const {
    const glm::vec3 at = car.position();
    if (view() == Bonnet) {
        eye = at + car.rotation() * bonnetOffset;
        look = car.rotation();
        return;
    }
    // Heading only: the following views ignore the car's pitch and roll.
    glm::vec3 f = car.forward();
    f.y = 0.0f;
    // A car pointing straight up or down has no heading, and normalising a near-zero vector could
    // give NaN, so +Z stands in.
    f = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec3(0, 0, 1);
    const bool high = view() == HighBehind;
    eye = at - f * (high ? highDistance : behindDistance) +
          glm::vec3(0, high ? highHeight : behindHeight, 0);
    // Aims one unit above the car's origin and two ahead of it along its heading.
    const glm::vec3 toward = at + glm::vec3(0, 1.0f, 0) + f * 2.0f - eye;
    // As Transform::LookAt does it: the game's forward is +Z.
    look = glm::quatLookAtLH(glm::length(toward) > 1e-4f ? glm::normalize(toward) : f,
                             glm::vec3(0, 1, 0));
}

void VehicleCamera::LateUpdate() {
    if (!gameObject().GetComponent<Camera>()) {
        if (!warned_)
            world().log().Warning("VehicleCamera on '" + gameObject().Path() +
                                  "' needs a Camera on its object");
        warned_ = true;
        return;
    }
    const Transform* car = playerCar.Get();
    if (!car) return;
    // Comparing counts also catches a change made directly to the field, without ChangeCamera.
    if (cameraSwitchCount != shownCount_) {
        shownCount_ = cameraSwitchCount;
        snap_ = true;
    }
    glm::vec3 eye;
    glm::quat look;
    Goal(*car, eye, look);
    Transform& t = transform();
    // The bonnet view is rigid; easing would let it trail the moving car.
    if (snap_ || view() == Bonnet) {
        t.SetPositionAndRotation(eye, look);
        snap_ = false;
        return;
    }
    const float dt = world().time().deltaTime();
    // Exponential easing makes the catch-up independent of frame rate: at followSpeed 5, a step of
    // 0.02 s covers about 9.5% of the gap, and two such steps equal one of 0.04 s. A negative
    // speed counts as 0 and leaves the camera where it is.
    const float k = 1.0f - std::exp(-std::max(followSpeed, 0.0f) * dt);
    t.SetPositionAndRotation(glm::mix(t.position(), eye, k), glm::slerp(t.rotation(), look, k));
}

void VehicleCamera::Describe(ClassBuilder<VehicleCamera>& c) {
    c.field("playerCar", &VehicleCamera::playerCar);
    c.field("cameraSwitchCount", &VehicleCamera::cameraSwitchCount);
    c.field("behindDistance", &VehicleCamera::behindDistance);
    c.field("behindHeight", &VehicleCamera::behindHeight);
    c.field("highDistance", &VehicleCamera::highDistance);
    c.field("highHeight", &VehicleCamera::highHeight);
    c.field("bonnetOffset", &VehicleCamera::bonnetOffset);
    c.field("followSpeed", &VehicleCamera::followSpeed);
    c.op("ChangeCamera", &VehicleCamera::ChangeCamera);
}

}  // namespace engine
