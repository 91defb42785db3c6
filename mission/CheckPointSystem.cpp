/*
 * Runs one link of a chain of sibling checkpoints. A trigger callback passes its collider to
 * CheckTriggerType, which stores an accepted one in otherTrigger; Triggered then acts at once or
 * shows the HUD's action button and waits for a press. PerformAction chooses the work by
 * checkPointType, and work that takes time runs as a sequence. Finished work leads to
 * ActivateNextCheckPoint, which switches on the next sibling and destroys this object. Start has
 * to find the level manager before any of this, since the HUD, the button and the animator come
 * from it.
 */
#include "mission/CheckPointSystem.h"

#include <algorithm>
#include <functional>

#include "engine/core/Camera.h"
#include "engine/core/NullReferenceError.h"
#include "engine/core/TextForm.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/kits/FollowCamera.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/ClassInfo.h"
#include "engine/scene/SceneManager.h"
#include "engine/sequence/Awaitables.h"
#include "mission/LevelStartCutscene.h"

namespace mission {

namespace {

// Pause in seconds after each snap of a pick-or-place action; moving and turning together hold the
// animation back by 0.7 s.
constexpr float kSnapWait = 0.35f;
constexpr float kActionBlend = 0.1f;
// The animator layer for action clips, whether they are played directly or cross-faded.
constexpr int kActionLayer = 5;
// Shared by the fade-in, the wait and the fade-out, so the wait lasts as long as the fade-in.
constexpr float kFadeSeconds = 1.0f;

// The longest effect in the subtree, or a negative value when there is none.
float LongestEffect(const engine::GameObject& go) {
    // The -1 survives only if no effect is found at any depth. A negative duration counts as 0 and
    // so still reads as found; durations of 2 and 5 give 5.
    float longest = -1.0f;
    for (auto* ps : go.GetComponents<engine::ParticleSystem>())
        longest = std::max(longest, std::max(ps->duration, 0.0f));
    for (const auto& child : go.children())
        longest = std::max(longest, LongestEffect(*child));
    return longest;
}

}  // namespace

void CheckPointSystem::Start() {
    engine::GameObject* lmObject = world().FindWithTag("LevelManager");
    if (!lmObject)
        throw engine::NullReferenceError("no active object tagged \"LevelManager\" for checkpoint");
    LM = lmObject->GetComponent<LevelManager>();
    PlayerAnimator = LM->PlayerAnimator;
    ActionTriggerButton = LM->hudPopupManager->ActionButton;
    // Replaces whatever tag the scene gave this object.
    gameObject().setTag("CP");
}

void CheckPointSystem::OnDestroy() {
    // An id of 0 means that no listener is held, here and in Triggered.
    if (boundButton_ && listenerId_ != 0) boundButton_->RemoveListener(listenerId_);
    listenerId_ = 0;
}

HUD_PopupManager& CheckPointSystem::Hud() const {
    return *LM->hudPopupManager;
}

engine::Animator& CheckPointSystem::Animator() {
    // A level manager that started after this checkpoint has set its animator since.
    if (!PlayerAnimator && LM) PlayerAnimator = LM->PlayerAnimator;
    return *PlayerAnimator;
}

void CheckPointSystem::OnTriggerEnter(engine::Collider& other) {
    print("In Trigger Enter" + other.gameObject().name());
    if (triggerType == TriggerType::Enter && CheckTriggerType(other)) {
        print("In Trigger Enter with right player" + otherTrigger->gameObject().name());
        Triggered();
    }
}

void CheckPointSystem::OnTriggerStay(engine::Collider& other) {
    // A Stay checkpoint only keeps its accepted collider up to date; it never acts by
    // itself, so a designer uses it as a zone that another component reads.
    if (triggerType == TriggerType::Stay) CheckTriggerType(other);
}

void CheckPointSystem::OnTriggerExit(engine::Collider& other) {
    if (triggerType == TriggerType::Exit && CheckTriggerType(other)) {
        Triggered();
    } else if (triggerType == TriggerType::Enter && CheckTriggerType(other) &&
               ActionButtonShown()) {
        // Walked away without pressing.
        ActionTriggerButton->gameObject().SetActive(false);
        Hud().onshowcontrol();
    }
}

bool CheckPointSystem::ActionButtonShown() const {
    engine::Button* button = ActionTriggerButton.Get();
    return button && button->gameObject().activeSelf() && button->enabled();
}

// More than a test: accepting a collider stores it for the later moves and checks, and refusing a
// player in the wrong mode shows a message for two seconds. Colliders with other tags are refused
// silently.
bool CheckPointSystem::CheckTriggerType(engine::Collider& other) {
    const bool onFoot = other.CompareTag("Player");
    const bool inCar = other.CompareTag("PlayerVehicle");
    if (trigger == Trigger::Player && onFoot) {
        otherTrigger = &other;
        return true;
    }
    if (trigger == Trigger::Vehicle && inCar) {
        otherTrigger = &other;
        return true;
    }
    if (trigger == Trigger::Player && inCar)
        Hud().ShowMessage("you need to be out of your vehicle", 2.0f);
    else if (trigger == Trigger::Vehicle && onFoot)
        Hud().ShowMessage("you need to be in the vehicle", 2.0f);
    return false;
}

void CheckPointSystem::Triggered() {
    if (AutoAction) {
        PerformAction();
        return;
    }
    ActionTriggerButton->gameObject().SetActive(true);
    Hud().onhideControl();
    // Once per checkpoint: a player who leaves and comes back must not get two actions
    // from one press.
    if (listenerId_ == 0 || boundButton_ != ActionTriggerButton) {
        // A listener is still held at this point only if ActionTriggerButton has changed since, so
        // the old button is released before the new one is bound.
        if (boundButton_ && listenerId_ != 0) boundButton_->RemoveListener(listenerId_);
        engine::Ref<CheckPointSystem> self(this);
        boundButton_ = ActionTriggerButton;
        listenerId_ = ActionTriggerButton->AddListener([self] {
            if (self) self->PerformAction();
        });
    }
}

void CheckPointSystem::PerformAction() {
    // Runs for automatic actions too, so the button must exist even for a checkpoint that never
    // shows it.
    ActionTriggerButton->gameObject().SetActive(false);
    switch (checkPointType) {
        case CheckPoint::Simple:
            ActivateNextCheckPoint();
            break;
        case CheckPoint::ObjectiveTask:
            StartSequence(ObjectiveSequence());
            break;
        case CheckPoint::Cutscene:
            StartSequence(CutsceneSequence());
            break;
        case CheckPoint::Dialogue:
            StartSequence(DialogueSequence());
            break;
        case CheckPoint::SetActive:
            OnSetActiveObjects();
            break;
        case CheckPoint::animation:
            StartSequence(AnimationSequence());
            break;
        case CheckPoint::fader:
            StartSequence(FadeSequence());
            break;
        case CheckPoint::waiting:
            StartSequence(WaitSequence());
            break;
    }
}

void CheckPointSystem::LogRotated(const engine::Transform& turned) const {
    print("rotated" + engine::ToText(turned.rotation()) + "   " +
          engine::ToText(transform().rotation()));
}

void CheckPointSystem::TurnToCheckpoint(engine::Transform& turned) {
    // The turn comes first because the camera is then snapped behind the new heading.
    turned.setRotation(transform().rotation());
    PutCameraBehindPlayer();
}

void CheckPointSystem::PutCameraBehindPlayer() {
    if (LM && LM->PlayerCamera)
        if (auto* follow = LM->PlayerCamera->GetComponent<engine::FollowCamera>())
            follow->SnapBehind();
}

void CheckPointSystem::ActivateNextCheckPoint() {
    engine::GameObject* parent = gameObject().parent();
    // The sibling after this one, which is child 1 while this checkpoint is the chain's
    // first; counting from this checkpoint keeps a chain going behind a leading non-member.
    const int next = gameObject().GetSiblingIndex() + 1;
    // The last link stops here, neither moving the player nor destroying itself: with three
    // children, index 2 gives a next of 3, which is past the end.
    if (!parent || parent->childCount() < 2 || next >= parent->childCount()) return;
    // Tasks that snapped the player before their animation pass through here again from TaskOK, so
    // the player is put back on the checkpoint once the action is over.
    if (PostionToCheckpoint) otherTrigger->transform().setPosition(transform().position());
    if (RotationToCheckpoint) {
        engine::Transform& turned = otherTrigger->transform();
        TurnToCheckpoint(turned);
        LogRotated(turned);
    }
    // Done before the Destroy, because next was counted with this object still among the siblings.
    parent->GetChild(next).SetActive(true);
    world().Destroy(gameObject());
}

void CheckPointSystem::TaskOK() {
    // Reached directly when there is no task type, and by name through Invoke once
    // ObjectiveCompletionDelay has passed.
    LM->TaskCompleted(ObjectiveName);
    ActivateNextCheckPoint();
    Hud().onshowcontrol();
}

void CheckPointSystem::OnSetActiveObjects() {
    for (const auto& entry : Objects)
        entry.gameObject->SetActive(entry.state);
    ActivateNextCheckPoint();
    Hud().onshowcontrol();
}

void CheckPointSystem::changescene() {
    // Without a platform service the orientation is left as it is and the map still loads.
    if (engine::Platform* platform = world().Service<engine::Platform>())
        platform->SetOrientation(engine::ScreenOrientation::Portrait);
    world().scenes().LoadScene("select_map");
}

bool CheckPointSystem::CanCall(const std::string& operation) const {
    const engine::ClassInfo* info = classInfo();
    const engine::OpInfo* op = info ? info->FindOp(operation) : nullptr;
    // Invoke is given only a name and a delay, so an operation that wants an argument cannot be
    // run this way.
    if (op && op->arg == engine::ArgType::None) return true;
    world().log().Error("CheckPointSystem on '" + gameObject().Path() + "': funcionname \"" +
                        operation + "\" " +
                        (op ? "takes an argument" : "names no operation of the checkpoint") +
                        "; the chain stops here");
    return false;
}

void CheckPointSystem::SpawnParticle() {
    // Both poses are read before anything is made, so a missing object leaves no stray
    // effect behind.
    const glm::vec3 at = AfterActionObject->transform().position();
    // The effect appears where the new object stands but faces as the old one did, so both objects
    // are needed once ActionParticle is set.
    const glm::quat facing = BeforeActionObject->transform().rotation();
    engine::GameObject* effect = world().scenes().InstantiateTemplate(ActionParticle.name);
    if (!effect) {
        world().log().Error("CheckPointSystem on '" + gameObject().Path() +
                            "': ActionParticle template \"" + ActionParticle.name +
                            "\" could not be made");
        return;
    }
    effect->transform().SetPositionAndRotation(at, facing);
    const float length = LongestEffect(*effect);
    // Only the "no effect found" result is negative; an effect of zero length goes on to the timed
    // removal below.
    if (length < 0.0f) {
        world().log().Warning("CheckPointSystem on '" + gameObject().Path() +
                              "': ActionParticle template \"" + ActionParticle.name +
                              "\" has no engine::ParticleSystem; its instance is removed at once");
        world().Destroy(*effect);
        return;
    }
    // Effects of 1.5 and 3 seconds in one template keep the instance for 3 seconds.
    world().Destroy(*effect, length);
}

void CheckPointSystem::SwapObjects() {
    if (AfterActionObject) AfterActionObject->SetActive(true);
    // Comes before the old object is switched off. A template that cannot be made only logs an
    // error, so the swap still completes.
    if (!ActionParticle.empty()) SpawnParticle();
    if (BeforeActionObject) BeforeActionObject->SetActive(false);
}

engine::Sequence CheckPointSystem::ObjectiveSequence() {
    // Happens for each task type, so an objective checkpoint needs at least one child.
    world().Destroy(gameObject().GetChild(0));
    // The two animated task types need a player on foot; with a vehicle in otherTrigger they do
    // nothing further.
    const bool onFoot = otherTrigger && otherTrigger->CompareTag("Player");
    if (objectiveTaskType == ObjectiveTaskType::None) {
        TaskOK();
        co_return;
    }
    if (objectiveTaskType == ObjectiveTaskType::PickORPlace && onFoot) {
        print(otherTrigger->gameObject().name());
        // The completion timer starts before the snaps and runs alongside them. With both snaps
        // the swap comes 0.7 s plus ActionDelay after this line, so a shorter
        // ObjectiveCompletionDelay lets the chain move on before the objects are swapped.
        Invoke("TaskOK", ObjectiveCompletionDelay);
        if (PostionToCheckpoint) {
            otherTrigger->transform().setPosition(transform().position());
            co_await engine::Seconds(kSnapWait);
        }
        if (RotationToCheckpoint) {
            engine::Transform& turned = otherTrigger->transform();
            TurnToCheckpoint(turned);
            LogRotated(turned);
            co_await engine::Seconds(kSnapWait);
        }
        Animator().Play(ActionAnimationName, kActionLayer);
        co_await engine::Seconds(ActionDelay);
        SwapObjects();
        co_return;
    }
    if (objectiveTaskType == ObjectiveTaskType::OnlyAnimation && onFoot) {
        // Nothing waits in this branch: the snap and the cross-fade start at once, and
        // ObjectiveCompletionDelay alone decides when the task counts as done.
        Invoke("TaskOK", ObjectiveCompletionDelay);
        if (PostionToCheckpoint) otherTrigger->transform().setPosition(transform().position());
        if (RotationToCheckpoint) TurnToCheckpoint(otherTrigger->transform());
        Animator().CrossFadeInFixedTime(ActionAnimationName, kActionBlend, kActionLayer);
        co_return;
    }
    if (objectiveTaskType == ObjectiveTaskType::CallAFunction) {
        // Checked first: a misspelt name must not advance the chain past its action.
        if (!CanCall(funcionname)) co_return;
        Invoke(funcionname, 0.0f);
        ActivateNextCheckPoint();
    }
}

engine::Sequence CheckPointSystem::CutsceneSequence() {
    if (activateearly) ActivateNextCheckPoint();
    // The search includes switched-off children, which is why the object may need switching on
    // below.
    auto* mover = gameObject().GetComponentInChildren<LevelStartCutscene>(true);
    if (!mover)
        throw engine::NullReferenceError("no LevelStartCutscene under the cutscene checkpoint");
    // A camera object left switched off under the checkpoint is plainly meant to run.
    if (!mover->gameObject().activeSelf()) mover->gameObject().SetActive(true);
    engine::Ref<engine::Camera> camera = mover->GetComponent<engine::Camera>();
    // The camera and the mover are enabled separately from their object, since an active object
    // can still carry disabled components.
    camera->setEnabled(true);
    mover->setEnabled(true);
    co_await engine::Seconds(static_cast<double>(waittime));
    // Skipped if the chain already moved on before the cutscene, so the next checkpoint is opened
    // once.
    if (!activateearly) ActivateNextCheckPoint();
}

engine::Sequence CheckPointSystem::DialogueSequence() {
    Hud().onhideControl();
    dialogueinput->SetActive(true);
    // The level timer stands still while the dialogue is shown.
    LM->UseTimer = false;
    gameObject().GetChild(0).SetActive(false);
    co_await engine::Seconds(static_cast<double>(dialoguetime));
    // The flag works in reverse of its name: a true usetimer leaves the level timer off after the
    // dialogue, and false turns it on again.
    if (!usetimer) LM->UseTimer = true;
    Hud().onshowcontrol();
    ActivateNextCheckPoint();
    world().Destroy(*dialogueinput);
}

engine::Sequence CheckPointSystem::AnimationSequence() {
    co_await engine::Seconds(static_cast<double>(timebeforeanim));
    Animator().CrossFadeInFixedTime(animationname, kActionBlend, kActionLayer);
    // Counted from the start of the cross-fade, not from the end of the clip. With timebeforeanim
    // 1 and timeafteranim 2 the chain moves on 3 seconds after the action began.
    co_await engine::Seconds(static_cast<double>(timeafteranim));
    ActivateNextCheckPoint();
    Hud().onshowcontrol();
}

engine::Sequence CheckPointSystem::FadeSequence() {
    engine::Ref<HUD_PopupManager> hud = LM->gameManager->GetComponent<HUD_PopupManager>();
    hud->fader->FadeIn(kFadeSeconds);
    co_await engine::Seconds(kFadeSeconds);
    hud->fader->FadeOut(kFadeSeconds);
    // This call also moves the player when PostionToCheckpoint is set, so the jump comes right
    // after the one-second fade-in.
    ActivateNextCheckPoint();
    // Moved while nothing is seen: the camera cuts behind the player under the cover, as
    // after any jump, however short the move was.
    if (PostionToCheckpoint) PutCameraBehindPlayer();
}

engine::Sequence CheckPointSystem::WaitSequence() {
    // The delay is the whole action; a requested move or turn of the player is left to
    // ActivateNextCheckPoint when it ends.
    co_await engine::Seconds(waittimeval);
    ActivateNextCheckPoint();
}

}  // namespace mission
