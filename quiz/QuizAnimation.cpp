/*
 * Looks up the engine::Animation on the given object afresh on each call and passes the request
 * on, so nothing is cached between calls. Each function tests the lookup before using it, and the
 * queries then answer false or 0. SoundLength is the exception: it needs no object, only the world
 * and the clip.
 */
#include "quiz/QuizAnimation.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClipLengths.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace quiz {

namespace {

engine::Animation* Of(engine::GameObject* go) {
    return go ? go->GetComponent<engine::Animation>() : nullptr;
}

}  // namespace

void PlayClip(engine::GameObject* go, const std::string& clip) {
    if (engine::Animation* a = Of(go)) a->Play(clip);
}

void QueueClip(engine::GameObject* go, const std::string& clip) {
    if (engine::Animation* a = Of(go)) a->PlayQueued(clip);
}

void PlayClipAtSpeed(engine::GameObject* go, float speed) {
    engine::Animation* a = Of(go);
    if (!a) return;
    // The speed is kept in the default clip's state, so it must be set before Play starts that
    // clip.
    if (engine::AnimationState* s = a->State(a->clip)) s->speed = speed;
    a->Play();
}

void PlayDefaultClip(engine::GameObject* go) {
    if (engine::Animation* a = Of(go)) a->Play();
}

void StopClips(engine::GameObject* go) {
    if (engine::Animation* a = Of(go)) a->Stop();
}

bool IsClipPlaying(engine::GameObject* go) {
    engine::Animation* a = Of(go);
    return a && a->IsPlaying();
}

float ClipLength(engine::GameObject* go, const std::string& clip) {
    engine::Animation* a = Of(go);
    return a ? a->ClipLength(clip) : 0.0f;
}

float ClipTime(engine::GameObject* go, const std::string& clip) {
    engine::Animation* a = Of(go);
    engine::AnimationState* s = a ? a->State(clip) : nullptr;
    return s ? s->time : 0.0f;
}

void PoseClip(engine::GameObject* go, const std::string& clip, float time) {
    engine::Animation* a = Of(go);
    if (!a) return;
    a->Play(clip);
    // Sample comes last because it applies the time set here; any earlier it would show the pose
    // of the old time.
    if (engine::AnimationState* s = a->State(clip)) s->time = time;
    a->Sample();
}

float SoundLength(engine::World& world, const engine::AudioClip& clip) {
    return static_cast<float>(engine::AudioClipLengths::Seconds(world, clip));
}

}  // namespace quiz
