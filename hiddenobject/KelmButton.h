// What the touchable buttons of the search scene share: on a touch, the press effect and
// the click sound at once, then after the kind's wait its action. Each touch starts its
// own wait, so touches during a wait act again.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "hiddenobject/PressEffect.h"

namespace hiddenobject {

class KelmButton : public engine::Behaviour {
  public:
    // The object whose scale the press effect changes: the button's own.
    engine::Ref<engine::GameObject> thisTransform;
    engine::AudioClip soundClick;
    engine::Ref<engine::GameObject> soundSource;
    bool clickEffect = true;

    void Start() override;
    void OnMouseDown() override;
    // The touch, for a canvas button whose listener names this button (the menu's way in).
    void Press() { OnMouseDown(); }
    void ClickEffect();

  protected:
    virtual float ActionDelay() const = 0;
    virtual void Act() = 0;

  private:
    engine::Sequence Touched();
    PressEffect press_;
};

}  // namespace hiddenobject
