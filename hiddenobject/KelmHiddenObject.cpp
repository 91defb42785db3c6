/*
 * Plays the clips of a searchable object and turns a touch on a target copy into one find. Start
 * hides a delayed copy until its intro, and OnMouseDown sets found_ and runs Found, which reports
 * to the controller and then removes the object.
 */
#include "hiddenobject/KelmHiddenObject.h"

#include "engine/core/NullReferenceError.h"
#include "engine/core/Tags.h"
#include "engine/core/World.h"
#include "hiddenobject/ClipPlayer.h"

namespace hiddenobject {

void KelmHiddenObject::Start() {
    StartSequence(DelayAnimation());
}

engine::Sequence KelmHiddenObject::DelayAnimation() {
    // Without a delay the intro clip is skipped too; icons get theirs through ObjectIntro.
    if (animationDelay <= 0) co_return;
    const glm::vec3 scale = transform().localScale;
    // Hidden by zero scale, not switched off, and the saved scale is put back after the wait.
    transform().localScale = glm::vec3(0.0f);
    co_await engine::Seconds(animationDelay);
    transform().localScale = scale;
    PlayIfAnimated(animationIntro);
}

void KelmHiddenObject::PlayIfAnimated(const std::string& clip) {
    if (ClipPlayer::HasAnimation(gameObject())) ClipPlayer::Play(gameObject(), clip);
}

void KelmHiddenObject::ObjectIntro() {
    PlayIfAnimated(animationIntro);
}
void KelmHiddenObject::ObjectHint() {
    PlayIfAnimated(animationHint);
}
void KelmHiddenObject::ObjectFind() {
    PlayIfAnimated(animationFind);
}
void KelmHiddenObject::ObjectIcon() {
    PlayIfAnimated(animationIcon);
}

void KelmHiddenObject::SetIconRotation() {
    glm::vec3 euler = transform().localEulerAngles();
    euler.z = iconRotation;
    transform().setLocalEulerAngles(euler);
}

void KelmHiddenObject::Hidden(bool hiddenValue) {
    isHidden = hiddenValue;
}

void KelmHiddenObject::OnMouseDown() {
    // Its find clip still shows it: a second touch then is the same find, not another.
    if (!isHidden || found_) return;
    found_ = true;
    StartSequence(Found());
}

engine::Sequence KelmHiddenObject::Found() {
    // Detached before the report: the last find makes the controller throw all children of
    // edgeTop, which would tear this copy out of its find clip.
    gameObject().SetParent(nullptr, true);
    engine::GameObject* controller = world().FindWithTag(engine::tags::kGameController);
    if (!controller)
        throw engine::NullReferenceError("No object tagged \"GameController\" to report a find to");
    world().SendMessage(*controller, "UpdateFoundObjects");
    if (ClipPlayer::HasAnimation(gameObject()) && !animationFind.empty()) {
        ClipPlayer::Play(gameObject(), animationFind);
        co_await engine::Seconds(ClipPlayer::Length(gameObject(), animationFind));
    }
    world().Destroy(gameObject());
}

}  // namespace hiddenobject
