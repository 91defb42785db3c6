/*
 * Steps the intro clip by hand: PlayAnimation resets the count, and Update adds the real time
 * passed since the last frame, writes it into the clip's state and samples the pose. Awake has to
 * come before PlayAnimation, as it finds the animation component. isAnimating stays set from the
 * start until the clip's length is reached.
 */
#include "quiz/ZorvAnimateUI.h"

#include "engine/core/World.h"

namespace quiz {

float ZorvAnimateUI::Clock() const {
    return static_cast<float>(
        const_cast<ZorvAnimateUI*>(this)->world().time().realtimeSinceStartup());
}

void ZorvAnimateUI::Awake() {
    currentTime = previousTime = Clock();
    animationObject =
        engine::Ref<engine::Animation>(gameObject().GetComponent<engine::Animation>());
}

void ZorvAnimateUI::OnEnable() {
    if (playOnEnabled) PlayAnimation();
}

void ZorvAnimateUI::PlayAnimation() {
    if (introAnimation.empty()) return;
    animationTime = 0.0f;
    currentTime = previousTime = Clock();
    isAnimating = true;
    // Without an animation component there is nothing to play; the intro simply ends.
    if (engine::Animation* a = animationObject.Get()) a->Play();
}

void ZorvAnimateUI::Update() {
    if (introAnimation.empty() || !isAnimating) return;
    currentTime = Clock();
    deltaTime = currentTime - previousTime;
    previousTime = currentTime;
    engine::Animation* a = animationObject.Get();
    if (!a) {
        isAnimating = false;
        return;
    }
    engine::AnimationState& state = (*a)[introAnimation];
    state.time = animationTime;
    a->Sample();
    animationTime += deltaTime;
    const engine::AnimationClip* intro = a->DefaultClip();
    const float length = intro ? intro->length : 0.0f;
    // The last step usually overshoots, say 1.02 on a clip of length 1, so the time is set back to
    // the length to end on the exact final pose.
    if (animationTime >= length) {
        state.time = length;
        a->Sample();
        isAnimating = false;
    }
}

}  // namespace quiz
