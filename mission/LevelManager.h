// The per-level mission controller, on the object tagged "LevelManager". At level start it
// fills the objective list, places the player, loads objective 0 and opens the level with
// the cutscene or the level-start sequence; afterwards reporters complete tasks by name,
// and the countdown of the current objective runs while UseTimer is set.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/sequence/Sequence.h"
#include "mission/GameManagerBase.h"
#include "mission/HUD_PopupManager.h"
#include "mission/ObjectiveManager.h"
#include "mission/PlayerState.h"

namespace mission {

class LevelManager : public engine::Behaviour {
  public:
    std::string LevelName;
    int LevelNumber = 0;
    std::string LevelDescription;

    engine::Ref<GameManagerBase> gameManager;
    engine::Ref<ObjectiveManager> objectiveManager;
    engine::Ref<HUD_PopupManager> hudPopupManager;
    engine::Ref<engine::AudioManager> AudioManager;

    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> Playervehicle;
    PlayerState PlayerStartState = PlayerState::onFoot;
    PlayerState PlayerCurrentState = PlayerState::onFoot;
    bool MovePlayerToTransform = false;
    // For a start in the car, the car's start pose.
    engine::Ref<engine::Transform> PlayerInitialPosition;
    bool MoveVehicleToTransform = false;
    engine::Ref<engine::Transform> VehicleInitialPosition;
    // Checkpoints copy it when they start, hence the early execution order.
    engine::Ref<engine::Animator> PlayerAnimator;

    engine::Ref<engine::GameObject> PlayerCamera;
    engine::Ref<engine::GameObject> VehiclesCamera;
    engine::Ref<engine::GameObject> EventCamera;
    engine::Ref<engine::GameObject> LevelStartCutsceneCamera;

    float LevelStartCutSceneTime = 0.0f;
    bool UseLevelStartCutscene = false;
    bool UseTimer = false;
    bool isTimeTrial = true;
    int minute = 0;
    int Seconds = 0;
    int ObjectiveCount = 0;
    // While objective k is current this holds k + 1.
    int CurrentObjectiveCount = -1;
    int ObjectiveCompleted = 0;
    float ObjectiveTimer = 0.0f;
    std::string ObjectiveName;
    std::vector<std::string> des;
    // The level-start cutscene, so that the skip button can stop it.
    engine::SequenceHandle crtn;

    void Start() override;
    void Update() override;

    void SetObjectiveList();
    void SetPlayerStartState();
    void GetObjective();
    void ResetTimer();
    // Counts only a report of the current objective's exact name: this is how the level
    // enforces the objective order.
    void TaskCompleted(std::string TaskName);
    void TaskFailed(int FailedTaskNumber);
    void Failed();
    void SetPlayerState(PlayerState ps);
    PlayerState getPlayerState() const { return PlayerCurrentState; }
    int getLevelNumber() const { return LevelNumber; }

    engine::Sequence StartCutscene(float time);
    void EndCutscene();
    engine::Sequence StartLevel();

    static void Describe(engine::ClassBuilder<LevelManager>& c) {
        c.executionOrder(-100);
        c.field("LevelName", &LevelManager::LevelName).heading("   Level Info   ");
        c.field("LevelNumber", &LevelManager::LevelNumber).runtime();
        c.field("LevelDescription", &LevelManager::LevelDescription);
        c.field("gameManager", &LevelManager::gameManager).heading("Components");
        c.field("objectiveManager", &LevelManager::objectiveManager);
        c.field("hudPopupManager", &LevelManager::hudPopupManager);
        c.field("AudioManager", &LevelManager::AudioManager);
        c.field("Player", &LevelManager::Player).heading("Player Properties");
        c.field("Playervehicle", &LevelManager::Playervehicle);
        c.field("PlayerStartState", &LevelManager::PlayerStartState);
        c.field("PlayerCurrentState", &LevelManager::PlayerCurrentState).runtime();
        c.field("MovePlayerToTransform", &LevelManager::MovePlayerToTransform);
        c.field("PlayerInitialPosition", &LevelManager::PlayerInitialPosition);
        c.field("MoveVehicleToTransform", &LevelManager::MoveVehicleToTransform);
        c.field("VehicleInitialPosition", &LevelManager::VehicleInitialPosition);
        c.field("PlayerAnimator", &LevelManager::PlayerAnimator).hidden();
        c.field("PlayerCamera", &LevelManager::PlayerCamera).heading("Camera Properties");
        c.field("VehiclesCamera", &LevelManager::VehiclesCamera);
        c.field("EventCamera", &LevelManager::EventCamera);
        c.field("LevelStartCutsceneCamera", &LevelManager::LevelStartCutsceneCamera);
        c.field("LevelStartCutSceneTime", &LevelManager::LevelStartCutSceneTime)
            .heading("misc Properties");
        c.field("UseLevelStartCutscene", &LevelManager::UseLevelStartCutscene);
        c.field("UseTimer", &LevelManager::UseTimer).hidden();
        c.field("isTimeTrial", &LevelManager::isTimeTrial);
        c.field("minute", &LevelManager::minute).runtime();
        c.field("Seconds", &LevelManager::Seconds).runtime();
        c.field("ObjectiveCount", &LevelManager::ObjectiveCount).hidden();
        c.field("CurrentObjectiveCount", &LevelManager::CurrentObjectiveCount).hidden();
        c.field("ObjectiveCompleted", &LevelManager::ObjectiveCompleted).hidden();
        c.field("ObjectiveTimer", &LevelManager::ObjectiveTimer).hidden();
        c.field("ObjectiveName", &LevelManager::ObjectiveName).hidden();
        c.field("des", &LevelManager::des).runtime();
        c.op("SetObjectiveList", &LevelManager::SetObjectiveList);
        c.op("SetPlayerStartState", &LevelManager::SetPlayerStartState);
        c.op("GetObjective", &LevelManager::GetObjective);
        c.op("ResetTimer", &LevelManager::ResetTimer);
        c.op("TaskCompleted", &LevelManager::TaskCompleted);
        c.op("TaskFailed", &LevelManager::TaskFailed);
        c.op("Failed", &LevelManager::Failed);
        c.op("SetPlayerState", &LevelManager::SetPlayerState);
        c.op("EndCutscene", &LevelManager::EndCutscene);
    }
};

}  // namespace mission
