/*
 * Looks up the object's Animation afresh on each call and keeps no state of its own. Without that
 * component Play throws while Length returns 0, so a caller that can do without the clip asks
 * HasAnimation first.
 */
#include "hiddenobject/ClipPlayer.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullReferenceError.h"

namespace hiddenobject {

bool ClipPlayer::HasAnimation(const engine::GameObject& object) {
    return object.GetComponent<engine::Animation>() != nullptr;
}

void ClipPlayer::Play(engine::GameObject& object, const std::string& clip) {
    engine::Ref<engine::Animation> animation = object.GetComponent<engine::Animation>();
    // The message carries the object's path and the clip, which locates the incomplete object in
    // the scene.
    if (!animation)
        throw engine::NullReferenceError("'" + object.Path() + "' has no Animation to play \"" +
                                         clip + "\"");
    animation->Play(clip);
}

float ClipPlayer::Length(engine::GameObject& object, const std::string& clip) {
    auto* animation = object.GetComponent<engine::Animation>();
    return animation ? animation->ClipLength(clip) : 0.0f;
}

}  // namespace hiddenobject
