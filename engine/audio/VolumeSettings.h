// The player's music and sound volumes, kept in the store so that they outlive the session
// and applied to the audio device. The window changes them with keys (docs/player.md).
#pragma once

#include "engine/audio/AudioDevice.h"

namespace engine {

class KeyValueStore;

class VolumeSettings {
  public:
    static constexpr const char* kMusicKey = "music_volume";
    static constexpr const char* kSoundKey = "sound_volume";
    // One key press: ten steps from silent to full.
    static constexpr float kStep = 0.1f;

    // Reads both volumes (full when absent, clamped to 0..1 when the store holds nonsense)
    // and applies them; without a device they are only kept.
    VolumeSettings(KeyValueStore& store, AudioDevice* device);

    // Moves a volume by `delta`, clamped to 0..1 and kept on the step grid; stores and
    // applies it and returns the new value.
    float Step(AudioGroup group, float delta);
    float volume(AudioGroup group) const { return group == AudioGroup::Music ? music_ : sound_; }

  private:
    KeyValueStore& store_;
    AudioDevice* device_;
    float music_ = 1.0f;
    float sound_ = 1.0f;
};

}  // namespace engine
