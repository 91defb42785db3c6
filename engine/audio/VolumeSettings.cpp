#include "engine/audio/VolumeSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/store/KeyValueStore.h"

namespace engine {

namespace {

float Clean(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

}  // namespace

VolumeSettings::VolumeSettings(KeyValueStore& store, AudioDevice* device)
    : store_(store), device_(device) {
    music_ = Clean(store_.GetFloat(kMusicKey, 1.0f));
    sound_ = Clean(store_.GetFloat(kSoundKey, 1.0f));
    if (device_) {
        device_->SetGroupVolume(AudioGroup::Music, music_);
        device_->SetGroupVolume(AudioGroup::Sound, sound_);
    }
}

float VolumeSettings::Step(AudioGroup group, float delta) {
    float& v = group == AudioGroup::Music ? music_ : sound_;
    // From the stored value: the game's settings popup may have changed it meanwhile.
    v = Clean(store_.GetFloat(group == AudioGroup::Music ? kMusicKey : kSoundKey, v));
    // On the grid, so that ten presses down from any value reach silence exactly.
    v = Clean(std::round((v + delta) / kStep) * kStep);
    store_.SetFloat(group == AudioGroup::Music ? kMusicKey : kSoundKey, v);
    if (device_) device_->SetGroupVolume(group, v);
    return v;
}

}  // namespace engine
