// One checkpoint of a level's chain: a trigger volume that accepts the player on foot or
// the player's car, performs its action at once or through the HUD's action button, and
// then steps the chain by activating the next sibling and removing itself. All
// checkpoints of a chain are children of one parent in play order, only the first active;
// a checkpoint's own first child is its visual marker (docs/checkpoints.md).
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/TemplateRef.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Button.h"
#include "mission/CheckPoint.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"
#include "mission/ObjectiveTaskType.h"
#include "mission/SetActiveObjects.h"
#include "mission/Trigger.h"
#include "mission/TriggerType.h"

namespace mission {

class CheckPointSystem : public engine::Behaviour {
  public:
    Trigger trigger = Trigger::Player;
    TriggerType triggerType = TriggerType::Enter;
    CheckPoint checkPointType = CheckPoint::Simple;
    // False: the accepted collider is offered the HUD's action button instead.
    bool AutoAction = false;
    engine::Ref<engine::Button> ActionTriggerButton;
    engine::Ref<LevelManager> LM;

    std::string ObjectiveName;
    ObjectiveTaskType objectiveTaskType = ObjectiveTaskType::None;
    bool PostionToCheckpoint = false;
    bool RotationToCheckpoint = false;
    engine::Ref<engine::GameObject> BeforeActionObject;
    engine::Ref<engine::GameObject> AfterActionObject;
    float ActionDelay = 0.0f;
    engine::TemplateRef ActionParticle;
    std::string ActionAnimationName;
    engine::Ref<engine::Animator> PlayerAnimator;
    // The task is reported on this clock, independent of the animation steps: it must
    // cover their waits for the objects to be swapped.
    float ObjectiveCompletionDelay = 0.0f;
    // Read by nothing; kept so that scenes which set it stay valid.
    engine::Ref<engine::GameObject> MinimapMarker;

    int waittime = 0;
    bool activateearly = false;

    engine::Ref<engine::GameObject> dialogueinput;
    // True: the level's countdown stays stopped after the dialogue.
    bool usetimer = false;
    int dialoguetime = 0;

    std::vector<SetActiveObjects> Objects;
    // The last accepted collider.
    engine::Ref<engine::Collider> otherTrigger;

    // One of this class's operations without arguments, run by CallAFunction.
    std::string funcionname;
    // Read by nothing; kept so that scenes which set it stay valid.
    std::vector<engine::Ref<engine::GameObject>> objects;

    std::string animationname;
    int timebeforeanim = 0;
    int timeafteranim = 0;

    float waittimeval = 0.0f;

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Accepts the collider this checkpoint is for (recording it in otherTrigger); a
    // wrong-mode collider gets a HUD message instead.
    bool CheckTriggerType(engine::Collider& other);
    void Triggered();
    void PerformAction();
    // The last checkpoint of a chain stays; any other activates its next sibling and is
    // removed at the end of the frame.
    void ActivateNextCheckPoint();
    void TaskOK();
    void OnSetActiveObjects();
    void changescene();

    static void Describe(engine::ClassBuilder<CheckPointSystem>& c) {
        using S = CheckPointSystem;
        c.field("trigger", &S::trigger).heading("CheckPoint Setting");
        c.field("triggerType", &S::triggerType);
        c.field("checkPointType", &S::checkPointType);
        c.field("AutoAction", &S::AutoAction);
        c.field("ActionTriggerButton", &S::ActionTriggerButton).runtime();
        c.field("LM", &S::LM).runtime();
        c.field("ObjectiveName", &S::ObjectiveName).heading("for ObjectiveTask");
        c.field("objectiveTaskType", &S::objectiveTaskType);
        c.field("PostionToCheckpoint", &S::PostionToCheckpoint);
        c.field("RotationToCheckpoint", &S::RotationToCheckpoint);
        c.field("BeforeActionObject", &S::BeforeActionObject);
        c.field("AfterActionObject", &S::AfterActionObject);
        c.field("ActionDelay", &S::ActionDelay);
        c.field("ActionParticle", &S::ActionParticle);
        c.field("ActionAnimationName", &S::ActionAnimationName);
        c.field("PlayerAnimator", &S::PlayerAnimator).runtime();
        c.field("ObjectiveCompletionDelay", &S::ObjectiveCompletionDelay);
        c.field("MinimapMarker", &S::MinimapMarker);
        c.field("waittime", &S::waittime).heading("for Cutscene");
        c.field("activateearly", &S::activateearly);
        c.field("dialogueinput", &S::dialogueinput).heading("for Dialogue");
        c.field("usetimer", &S::usetimer);
        c.field("dialoguetime", &S::dialoguetime);
        c.field("Objects", &S::Objects).heading("for SetActive");
        c.field("otherTrigger", &S::otherTrigger).runtime();
        c.field("funcionname", &S::funcionname).heading("for functions");
        c.field("objects", &S::objects);
        c.field("animationname", &S::animationname).heading("for animations");
        c.field("timebeforeanim", &S::timebeforeanim);
        c.field("timeafteranim", &S::timeafteranim);
        c.field("waittimeval", &S::waittimeval).heading("for waiting");
        c.op("TaskOK", &S::TaskOK);
        c.op("changescene", &S::changescene);
        c.op("PerformAction", &S::PerformAction);
        c.op("ActivateNextCheckPoint", &S::ActivateNextCheckPoint);
        c.op("OnSetActiveObjects", &S::OnSetActiveObjects);
        c.op("Triggered", &S::Triggered);
    }

  private:
    HUD_PopupManager& Hud() const;
    engine::Animator& Animator();
    bool ActionButtonShown() const;
    void LogRotated(const engine::Transform& turned) const;
    // Turns the player to the checkpoint's facing, and the follow camera behind it, so that
    // forward on the stick is where the player was turned.
    void TurnToCheckpoint(engine::Transform& turned);
    void PutCameraBehindPlayer();
    // Step 3 of PickORPlace: shows the after-object, spawns the particle, hides the
    // before-object.
    void SwapObjects();
    void SpawnParticle();
    // CallAFunction: false (logged) when funcionname names no operation to call.
    bool CanCall(const std::string& operation) const;

    engine::Sequence ObjectiveSequence();
    engine::Sequence CutsceneSequence();
    engine::Sequence DialogueSequence();
    engine::Sequence AnimationSequence();
    engine::Sequence FadeSequence();
    engine::Sequence WaitSequence();

    // The action button's press, bound once per checkpoint.
    engine::Ref<engine::Button> boundButton_;
    int listenerId_ = 0;
};

}  // namespace mission
