// A particle effect: what it emits is data for the renderer; the component itself keeps
// only whether the effect plays. It ends by itself `duration` seconds of game time after
// it started unless it loops, and code that spawns an effect reads `duration` to know
// when to remove it.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class ParticleSystem : public Behaviour {
  public:
    // Seconds one cycle of the effect lasts.
    float duration = 1.0f;
    bool loop = false;
    // Starts when the object first wakes; otherwise it waits for Play.
    bool playOnAwake = true;
    glm::vec4 startColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Size of a particle when emitted, in metres.
    float startSize = 0.1f;
    // Particles per second while playing.
    float emissionRate = 10.0f;

    // Starts the effect over.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds since the effect last started (0 when stopped).
    double playTime() const;

    void Awake() override;

    static void Describe(ClassBuilder<ParticleSystem>& c) {
        c.field("duration", &ParticleSystem::duration);
        c.field("loop", &ParticleSystem::loop);
        c.field("playOnAwake", &ParticleSystem::playOnAwake);
        c.field("startColor", &ParticleSystem::startColor);
        c.field("startSize", &ParticleSystem::startSize);
        c.field("emissionRate", &ParticleSystem::emissionRate);
        c.op("Play", &ParticleSystem::Play);
        c.op("Stop", &ParticleSystem::Stop);
    }

  private:
    bool Expired() const;
    bool playing_ = false;
    double startedAt_ = 0.0;
};

}  // namespace engine
