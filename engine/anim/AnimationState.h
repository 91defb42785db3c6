// Where one clip of an Animation component stands: its time, speed and weight, and whether
// it plays. Code may set the time and speed directly; the component reads them each frame.
#pragma once

#include <string>

namespace engine {

struct AnimationState {
    std::string name;
    // Seconds into the clip; kept within 0 to length.
    float time = 0.0f;
    // 1 plays forward in game time; -1 plays backwards from the end; 0 holds.
    float speed = 1.0f;
    // The clip's length in seconds; 0 for a spare state.
    float length = 0.0f;
    // Playing: advanced and applied every frame.
    bool enabled = false;
    // 1 replaces what lies beneath; less blends the clip's pose into it.
    float weight = 1.0f;
    // Wraps at the ends instead of stopping there, when the clip asks for it.
    bool loop = false;
};

}  // namespace engine
