#include "engine/fx/ParticleSystem.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

void ParticleSystem::Play() {
    playing_ = true;
    startedAt_ = world().time().time();
}

void ParticleSystem::Stop() {
    playing_ = false;
}

// Read from the clock, so no per-frame hook is needed and the answer is right in the very
// frame the effect ends.
bool ParticleSystem::Expired() const {
    if (loop) return false;
    const double length = std::isfinite(duration) && duration > 0 ? Time::FromFloat(duration) : 0.0;
    return world().time().time() + kTimeEpsilon >= startedAt_ + length;
}

bool ParticleSystem::isPlaying() const {
    return playing_ && !Expired();
}

double ParticleSystem::playTime() const {
    return isPlaying() ? world().time().time() - startedAt_ : 0.0;
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

}  // namespace engine
