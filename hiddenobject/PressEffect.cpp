/*
 * Begin runs the effect as a sequence of the owner and keeps its handle and the resting scale, so
 * a second press can stop the first and restore the scale before measuring it again.
 */
#include "hiddenobject/PressEffect.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace hiddenobject {

void PressEffect::Begin(engine::Behaviour& owner, engine::GameObject& button) {
    if (running_ && owner.world().scheduler().IsRunning(running_)) {
        owner.StopSequence(running_);
        button.transform().localScale = rest_;
    }
    rest_ = button.transform().localScale;
    running_ = owner.StartSequence(Run(&button, rest_));
}

void PressEffect::PlayClick(const engine::Ref<engine::GameObject>& source,
                            const engine::AudioClip& clip) {
    if (!source) return;
    if (auto* audio = source->GetComponent<engine::AudioSource>()) audio->PlayOneShot(clip);
}

engine::Sequence PressEffect::Run(engine::Ref<engine::GameObject> button, glm::vec3 rest) {
    button->transform().localScale = rest * 1.1f;
    // With a resting x of 1 and a 0.02 s step, x falls from 1.1 to 1.0 in five steps.
    while (button->transform().localScale.x > rest.x * 1.01f) {
        co_await engine::NextFixedStep();
        // The button may have been destroyed during the wait.
        if (!button) co_return;
        glm::vec3& scale = button->transform().localScale;
        scale.x -= button->world().time().fixedDeltaTime();
        scale.y = scale.x;
    }
    button->transform().localScale = rest;
}

}  // namespace hiddenobject
