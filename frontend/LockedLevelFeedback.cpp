/*
 * Moves the button around its resting place with a sine that fades out over the shake. A finished,
 * restarted or interrupted shake ends through Settle, which restores rest_ and clears shaking_.
 */
#include "frontend/LockedLevelFeedback.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace frontend {

namespace {
constexpr float kTwoPi = 6.28318531f;
constexpr float kSwings = 3.0f;  // full swings over the shake
}  // namespace

void LockedLevelFeedback::Play() {
    if (auto* source = gameObject().GetComponent<engine::AudioSource>(); source && !click.empty())
        source->PlayOneShot(click);
    // Has to come before rest_ is read: a press mid-shake would otherwise record the displaced
    // position as the resting one.
    if (shaking_) {
        StopSequence(sequence_);
        Settle();
    }
    rest_ = transform().localPosition;
    shaking_ = true;
    sequence_ = StartSequence(Shake());
}

void LockedLevelFeedback::OnDisable() {
    // A button hidden mid-shake comes back where it belongs.
    if (shaking_) Settle();
}

void LockedLevelFeedback::Settle() {
    transform().localPosition = rest_;
    shaking_ = false;
}

engine::Sequence LockedLevelFeedback::Shake() {
    // A zero, negative or non-finite time skips the loop, and with it the division by length.
    const float length = std::isfinite(shakeTime) && shakeTime > 0.0f ? shakeTime : 0.0f;
    float t = 0.0f;
    while (t < length) {
        const float k = t / length;
        // With a distance of 12, a quarter of the way through the sine is -1 and the fade 0.75, so
        // x is -9.
        const float x = shakeDistance * std::sin(kTwoPi * kSwings * k) * (1.0f - k);
        transform().localPosition = rest_ + glm::vec3(x, 0.0f, 0.0f);
        co_await engine::NextFrame();
        t += world().time().deltaTime();
    }
    Settle();
}

}  // namespace frontend
