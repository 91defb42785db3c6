// Where audio sources send their sound: SDL_mixer in the player, a recorder in tests and
// in the headless runner. A world service; without one, sources are silent.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource;

// Which of the player's two volumes scales a source: the sound volume or the music volume.
enum class AudioGroup { Sound, Music };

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

    // The player's volume of a group, 0 to 1, on top of each source's own volume; it
    // reaches sounds already playing as well. Values outside are clamped.
    void SetGroupVolume(AudioGroup group, float volume);
    float GroupVolume(AudioGroup group) const;

  protected:
    // The group volume that applies to the source.
    float GroupScale(const AudioSource& source) const;
    virtual void GroupVolumeChanged() {}

  private:
    float sound_ = 1.0f;
    float music_ = 1.0f;
};

}  // namespace engine
