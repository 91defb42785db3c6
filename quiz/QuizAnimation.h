// The quiz's calls on the legacy animation of its screens and on sound lengths, each a
// no-op (with the animation's own warning) where an object has no animation or clip, so
// a quiz screen without animations still plays.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace quiz {

void PlayClip(engine::GameObject* go, const std::string& clip);
// After the clip now playing.
void QueueClip(engine::GameObject* go, const std::string& clip);
// The default clip, at `speed` (-1 plays it backwards from its end).
void PlayClipAtSpeed(engine::GameObject* go, float speed);
void PlayDefaultClip(engine::GameObject* go);
void StopClips(engine::GameObject* go);
bool IsClipPlaying(engine::GameObject* go);
// 0 without the clip.
float ClipLength(engine::GameObject* go, const std::string& clip);
float ClipTime(engine::GameObject* go, const std::string& clip);
// Shows the clip's pose at `time` without playing it.
void PoseClip(engine::GameObject* go, const std::string& clip, float time);
// Seconds; 0 for a sound that cannot be found.
float SoundLength(engine::World& world, const engine::AudioClip& clip);

}  // namespace quiz
