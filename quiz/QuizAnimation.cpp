#include "quiz/QuizAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace quiz {

void PlayClip(engine::GameObject*, const std::string&) {}
void QueueClip(engine::GameObject*, const std::string&) {}
void PlayClipAtSpeed(engine::GameObject*, float) {}
void PlayDefaultClip(engine::GameObject*) {}
void StopClips(engine::GameObject*) {}
bool IsClipPlaying(engine::GameObject*) {
    return false;
}
float ClipLength(engine::GameObject*, const std::string&) {
    return 0.0f;
}
float ClipTime(engine::GameObject*, const std::string&) {
    return 0.0f;
}
void PoseClip(engine::GameObject*, const std::string&, float) {}
float SoundLength(engine::World&, const engine::AudioClip&) {
    return 0.0f;
}

}  // namespace quiz
