// Plays a UI element's intro animation on the real-time clock, so it also runs while the
// game's time stands still (a paused game, a popup over a stopped quiz). It sits next to
// the element's animation component, whose default clip is the intro.
#pragma once

#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace quiz {

class ZorvAnimateUI : public engine::Behaviour {
  public:
    float currentTime = 0.0f;
    float previousTime = 0.0f;
    float deltaTime = 0.0f;
    // The intro clip's name; without one the component does nothing.
    std::string introAnimation;
    engine::Ref<engine::Animation> animationObject;
    float animationTime = 0.0f;
    bool isAnimating = false;
    bool playOnEnabled = true;

    // Starts the intro from its beginning.
    void PlayAnimation();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    static void Describe(engine::ClassBuilder<ZorvAnimateUI>& c) {
        c.field("introAnimation", &ZorvAnimateUI::introAnimation);
        c.field("playOnEnabled", &ZorvAnimateUI::playOnEnabled);
        c.op("PlayAnimation", &ZorvAnimateUI::PlayAnimation);
    }

  private:
    float Clock() const;
};

}  // namespace quiz
