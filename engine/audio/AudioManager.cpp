#include "engine/audio/AudioManager.h"

namespace engine {

void AudioManager::PlaySound(const AudioClip& ac) {
    if (ac.empty()) return;
    // An unset source throws here, and the caller's boundary reports it.
    SoundManagerGameObject->PlayOneShot(ac, 1.0f);
}

}  // namespace engine
