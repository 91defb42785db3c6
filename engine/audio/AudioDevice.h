// Where audio sources send their sound: SDL_mixer in the player, a recorder in tests and
// in the headless runner. A world service; without one, sources are silent.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Plays the clip once on top of whatever the source already plays.
    virtual void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) = 0;
    // Plays the source's own clip, replacing what the source played.
    virtual void Play(const AudioSource& source) = 0;
    virtual void Stop(const AudioSource& source) = 0;
    // The player pauses all sound while the app is in the background.
    virtual void PauseAll(bool paused) = 0;
};

}  // namespace engine
