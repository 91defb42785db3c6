/*
 * A touch starts the coroutine Touched, which suspends for ActionDelay and then calls Act, both
 * supplied by the derived button.
 */
#include "hiddenobject/KelmButton.h"

namespace hiddenobject {

void KelmButton::Start() {
    thisTransform = &gameObject();
}

void KelmButton::ClickEffect() {
    // Falls back to the button's own object while thisTransform is empty.
    press_.Begin(*this, thisTransform ? *thisTransform : gameObject());
}

void KelmButton::OnMouseDown() {
    StartSequence(Touched());
}

engine::Sequence KelmButton::Touched() {
    if (clickEffect) ClickEffect();
    PressEffect::PlayClick(soundSource, soundClick);
    co_await engine::Seconds(ActionDelay());
    Act();
}

}  // namespace hiddenobject
