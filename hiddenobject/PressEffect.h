// The press effect of the search scene's buttons: the button jumps to 110 % and shrinks
// back by one unit of scale per second of physics time, its y following its x, then
// stands at its resting scale again. A press while the effect runs starts it afresh from
// the resting scale, so quick presses never leave the button grown.
#pragma once

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/sequence/Sequence.h"

namespace hiddenobject {

class PressEffect {
  public:
    // Runs the effect on `button` as a sequence of `owner`.
    void Begin(engine::Behaviour& owner, engine::GameObject& button);
    // The click of a button: once on `source`'s audio source, when it has one.
    static void PlayClick(const engine::Ref<engine::GameObject>& source,
                          const engine::AudioClip& clip);

  private:
    static engine::Sequence Run(engine::Ref<engine::GameObject> button, glm::vec3 rest);

    engine::SequenceHandle running_;
    glm::vec3 rest_{1.0f};
};

}  // namespace hiddenobject
