// Samples clips: where a clip is after some seconds of play, the value of a track at a clip
// time (keys interpolated linearly, rotations by slerp) and the blend of two poses.
#pragma once

#include <glm/glm.hpp>

#include "engine/anim/AnimationClip.h"

namespace engine {

class ClipSampler {
  public:
    // The clip time after `elapsed` seconds: wrapped when the clip loops, held at its length
    // otherwise. Negative elapsed counts as 0.
    static float ClipTime(const AnimationClip& clip, double elapsed);
    // True once a clip that does not loop has played to its end.
    static bool Finished(const AnimationClip& clip, double elapsed);
    // Before the first key the first key's value, after the last the last one's. A looping
    // clip therefore ends on its last key; a smooth loop repeats its first pose at the end.
    static glm::vec4 Sample(const ClipTrack& track, float time);
    // `weight` 0 gives `from`, 1 gives `to`; rotations by the shorter slerp.
    static glm::vec4 Blend(ClipProperty property, const glm::vec4& from, const glm::vec4& to,
                           float weight);
};

}  // namespace engine
