/*
 * Holds one volume per group and calls GroupVolumeChanged after each set, so a derived device can
 * rescale.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"

namespace engine {

void AudioDevice::SetGroupVolume(AudioGroup group, float volume) {
    // Finiteness comes first because std::clamp would let a NaN through.
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    (group == AudioGroup::Music ? music_ : sound_) = v;
    GroupVolumeChanged();
}

float AudioDevice::GroupVolume(AudioGroup group) const {
    return group == AudioGroup::Music ? music_ : sound_;
}

float AudioDevice::GroupScale(const AudioSource& source) const {
    return GroupVolume(source.group());
}

}  // namespace engine
