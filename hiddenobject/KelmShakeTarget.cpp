/*
 * Shakes shakeTarget around its resting place until the time is used up, then puts it back. Start
 * has to run before StartShake, which restores the defaults saved there.
 */
#include "hiddenobject/KelmShakeTarget.h"

#include <algorithm>

#include "engine/core/World.h"

namespace hiddenobject {

void KelmShakeTarget::Start() {
    thisTransform = &gameObject();
    shakeTimeDefault = shakeTime;
    strengthDefault = strength;
    if (!shakeTarget) shakeTarget = &gameObject();
    originPos = shakeTarget->transform().position();
}

void KelmShakeTarget::StartShake() {
    isShaking = true;
    strength = strengthDefault;
    shakeTime = shakeTimeDefault;
}

void KelmShakeTarget::Update() {
    if (!isShaking) return;
    engine::Transform& target = shakeTarget->transform();
    if (shakeTime > 0) {
        shakeTime -= world().time().deltaTime();
        engine::Random& random = world().random();
        for (int axis = 0; axis < 3; ++axis) {
            glm::vec3 p = target.position();
            // Measured from originPos and not from the current position, so the offsets do not add
            // up to a drift.
            p[axis] = originPos[axis] + random.Range(-strength[axis], strength[axis]);
            target.setPosition(p);
        }
        // With decay 0.8 a strength of 1 becomes 0.8, then 0.64.
        strength *= std::min(decay, 1.0f);
        return;
    }
    // A shake of no strength leaves the object at home; it is over all the same.
    shakeTime = 0;
    if (target.position() != originPos) target.setPosition(originPos);
    isShaking = false;
}

}  // namespace hiddenobject
