#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Not isActiveAndEnabled: Awake runs before OnEnable, and playOnAwake plays from there.
bool CanPlay(const AudioSource& s) {
    if (s.enabled() && s.gameObject().activeInHierarchy()) return true;
    s.world().log().Warning("Can not play a disabled audio source ('" + s.gameObject().Path() +
                            "')");
    return false;
}

}  // namespace

void AudioSource::Play() {
    if (!CanPlay(*this)) return;
    if (clip.empty()) return;
    playing_ = true;
    if (auto* device = world().Service<AudioDevice>()) device->Play(*this);
}

void AudioSource::Stop() {
    // Also ends one-shots still sounding, so the device hears of it even when idle.
    playing_ = false;
    if (auto* device = world().Service<AudioDevice>()) device->Stop(*this);
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    if (c.empty()) {
        world().log().Warning("PlayOneShot was called without a clip ('" + gameObject().Path() +
                              "')");
        return;
    }
    if (!CanPlay(*this)) return;
    if (auto* device = world().Service<AudioDevice>())
        device->PlayOneShot(*this, c, volumeScale * volume);
}

void AudioSource::Awake() {
    if (playOnAwake && enabled()) Play();
}

}  // namespace engine
