// A level's audio holder: the sources and clips that the level's components play.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class AudioManager : public Behaviour {
  public:
    Ref<AudioSource> SoundManagerGameObject;
    // The level's music; it plays by its own loop and playOnAwake, no code plays through it.
    Ref<AudioSource> MusicManagerGameObject;
    AudioClip Click;
    AudioClip Win;
    AudioClip Lose;
    AudioClip popUpSound;
    AudioClip TaskSound;
    AudioClip correct;
    AudioClip wrong;

    // Once, at full volume, on SoundManagerGameObject; nothing when `ac` is not set.
    void PlaySound(const AudioClip& ac);

    static void Describe(ClassBuilder<AudioManager>& c) {
        c.field("SoundManagerGameObject", &AudioManager::SoundManagerGameObject);
        c.field("MusicManagerGameObject", &AudioManager::MusicManagerGameObject);
        c.field("Click", &AudioManager::Click);
        c.field("Win", &AudioManager::Win);
        c.field("Lose", &AudioManager::Lose);
        c.field("popUpSound", &AudioManager::popUpSound);
        c.field("TaskSound", &AudioManager::TaskSound);
        c.field("correct", &AudioManager::correct);
        c.field("wrong", &AudioManager::wrong);
    }
};

}  // namespace engine
