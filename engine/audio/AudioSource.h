// A sound emitter on an object. Sends its sound to the world's AudioDevice service.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class AudioSource : public Behaviour {
  public:
    AudioClip clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    // Scaled by the player's music volume rather than its sound volume.
    bool music = false;

    void Play();
    void Stop();
    // Once, at `volumeScale` times the source's volume, without stopping other sounds.
    void PlayOneShot(const AudioClip& c, float volumeScale = 1.0f);
    bool isPlaying() const { return playing_; }
    AudioGroup group() const { return music ? AudioGroup::Music : AudioGroup::Sound; }

    void Awake() override;

    static void Describe(ClassBuilder<AudioSource>& c) {
        c.field("clip", &AudioSource::clip);
        c.field("volume", &AudioSource::volume);
        c.field("loop", &AudioSource::loop);
        c.field("playOnAwake", &AudioSource::playOnAwake);
        c.field("music", &AudioSource::music);
        c.op("Play", &AudioSource::Play);
        c.op("Stop", &AudioSource::Stop);
    }

  private:
    bool playing_ = false;
};

}  // namespace engine
