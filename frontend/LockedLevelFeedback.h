// What a press on a locked level button shows: the button shakes from side to side and a
// click sounds, so the press is felt; nothing else happens (the level selection calls
// Play when the level is still locked).
#pragma once

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/sequence/Sequence.h"

namespace frontend {

class LockedLevelFeedback : public engine::Behaviour {
  public:
    // Played once through the AudioSource on this object, when there is one.
    engine::AudioClip click;
    // Reference pixels to either side, and the seconds the shake lasts.
    float shakeDistance = 12.0f;
    float shakeTime = 0.35f;

    void Play();
    bool shaking() const { return shaking_; }

    void OnDisable() override;

    static void Describe(engine::ClassBuilder<LockedLevelFeedback>& c) {
        c.field("click", &LockedLevelFeedback::click);
        c.field("shakeDistance", &LockedLevelFeedback::shakeDistance);
        c.field("shakeTime", &LockedLevelFeedback::shakeTime);
        c.op("Play", &LockedLevelFeedback::Play);
    }

  private:
    engine::Sequence Shake();
    void Settle();

    bool shaking_ = false;
    // Where the button rests; a press during a shake starts again from there.
    glm::vec3 rest_{0.0f};
    engine::SequenceHandle sequence_{};
};

}  // namespace frontend
