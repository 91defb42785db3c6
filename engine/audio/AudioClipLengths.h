// How long a sound lasts, read from its recipe (engine/audio/ClipSynth), so a caller can
// wait "the length of that clip". Read once per assets folder.
#pragma once

#include "engine/audio/AudioClip.h"

namespace engine {

class World;

class AudioClipLengths {
  public:
    // Seconds; 0 for no clip, and for a clip whose recipe is missing or wrong (logged once
    // per clip: a warning when there is no file, an error when it cannot be used).
    static double Seconds(World& world, const AudioClip& clip);
};

}  // namespace engine
