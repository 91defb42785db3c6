/*
 * Runs a level from its start to its outcome: it places the player, loads the first objective,
 * plays the optional opening cutscene and the level description, and counts the objective's time
 * down while UseTimer is set. Tasks are reported by name to TaskCompleted, which either loads the
 * next objective or tells the game manager of success; an expired clock and Failed both report
 * failure through TaskFailed. The counters of loaded and completed objectives tie these paths
 * together.
 */
#include "mission/LevelManager.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/kits/HudNavigationSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/sequence/Awaitables.h"
#include "engine/store/KeyValueStore.h"
#include "mission/LevelStartCutscene.h"
#include "mission/PlayerCarEntry.h"

namespace mission {

namespace {

// Truncation toward zero that stays defined for any float a scene can hold.
int Truncate(float v) {
    // NaN compares false in both range checks below and would reach the cast, which is undefined
    // for it.
    if (std::isnan(v)) return 0;
    // The largest int, 2147483647, rounds up to 2147483648 as a float, which no longer fits, so
    // equality must clamp too.
    if (v >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

void LevelManager::Start() {
    if (!Player->activeSelf()) Player->SetActive(true);
    PlayerAnimator = Player->GetComponent<engine::Animator>();
    LevelName = world().scenes().activeSceneName();
    // The selected level, which the level-selection screen keeps under "key".
    auto* store = world().Service<engine::KeyValueStore>();
    if (!store) throw engine::NullReferenceError("no KeyValueStore service for the selected level");
    LevelNumber = store->GetInt("key");
    // The HUD reads the player state through this pointer, so it is set before the steps that show
    // the HUD or move the player.
    gameManager->levelManager = this;
    CurrentObjectiveCount = 0;
    ObjectiveCompleted = 0;
    ObjectiveCount = objectiveManager->getObjectivesCount();
    SetObjectiveList();
    SetPlayerStartState();
    GetObjective();
    if (UseLevelStartCutscene)
        crtn = StartSequence(StartCutscene(LevelStartCutSceneTime));
    else
        StartSequence(StartLevel());
    // Needs the time GetObjective loaded; Update leaves the text alone while UseTimer is false, so
    // this puts the first value on screen.
    ResetTimer();
}

void LevelManager::Update() {
    if (!UseTimer) return;
    ObjectiveTimer -= world().time().deltaTime();
    minute = Truncate(ObjectiveTimer / 60.0f) % 60;
    Seconds = Truncate(ObjectiveTimer) % 60;
    hudPopupManager->TimeText->text =
        " 0" + std::to_string(minute) + (Seconds < 10 ? " : 0" : " : ") + std::to_string(Seconds);
    // Written as a negation so that a NaN time also ends the countdown instead of running forever.
    // UseTimer is cleared first, so the clock reports its failure once.
    if (!(ObjectiveTimer > 0.0f)) {
        UseTimer = false;
        TaskFailed(ObjectiveCompleted);
    }
}

void LevelManager::SetObjectiveList() {
    for (int i = 0; i < ObjectiveCount; ++i)
        des.push_back(objectiveManager->getObjectiveDescription(i));
    hudPopupManager->setObjectiveList(des, 0);
}

void LevelManager::SetPlayerStartState() {
    // A player who starts in the car is placed by moving the car to PlayerInitialPosition;
    // VehicleInitialPosition is used only for a start on foot.
    if (PlayerStartState != PlayerState::onFoot) {
        if (MovePlayerToTransform)
            Playervehicle->transform().SetPositionAndRotation(PlayerInitialPosition->position(),
                                                              PlayerInitialPosition->rotation());
        // The car's CarEntryExit sets the player state and the navigation camera while it
        // seats the player, within this call.
        engine::Ref<PlayerCarEntry> entry = Player->GetComponent<PlayerCarEntry>();
        entry->startSitIn(Playervehicle->transform());
        return;
    }
    if (MovePlayerToTransform)
        Player->transform().SetPositionAndRotation(PlayerInitialPosition->position(),
                                                   PlayerInitialPosition->rotation());
    if (MoveVehicleToTransform)
        Playervehicle->transform().SetPositionAndRotation(VehicleInitialPosition->position(),
                                                          VehicleInitialPosition->rotation());
    // On foot no seating takes place, so the state and the minimap's camera are set here directly.
    PlayerCurrentState = PlayerStartState;
    engine::Ref<engine::HudNavigationSystem> nav =
        hudPopupManager->Minimap->GetComponent<engine::HudNavigationSystem>();
    nav->ChangePlayerCamera(PlayerCamera->GetComponent<engine::Camera>());
    nav->ChangePlayerController(&PlayerCamera->transform());
}

void LevelManager::GetObjective() {
    ObjectiveName = objectiveManager->getObjectiveName(CurrentObjectiveCount);
    ObjectiveTimer = objectiveManager->getObjectiveTime(CurrentObjectiveCount);
    // Leaves the index one past the loaded objective: while the first is being played it is 1. The
    // new time replaces whatever was left of the old.
    ++CurrentObjectiveCount;
}

void LevelManager::ResetTimer() {
    Seconds = Truncate(ObjectiveTimer) % 60;
    minute = Truncate(ObjectiveTimer / 60.0f) % 60;
    hudPopupManager->TimeText->text = std::to_string(minute) + " : " + std::to_string(Seconds);
}

void LevelManager::TaskCompleted(std::string TaskName) {
    // Only the current objective's name counts, which makes the tasks complete in order; a report
    // that comes early is dropped, not remembered.
    if (TaskName != ObjectiveName) return;
    ++ObjectiveCompleted;
    // Playthroughs and level designers read the order of the tasks off the log.
    world().log().Print("Task completed: " + TaskName + " (" + std::to_string(ObjectiveCompleted) +
                        " of " + std::to_string(ObjectiveCount) + ")");
    if (ObjectiveCompleted == ObjectiveCount) {
        // Stopped before success is reported, so the clock cannot expire afterwards and fail a won
        // level.
        UseTimer = false;
        EventCamera->SetActive(true);
        gameManager->onSuccess();
        AudioManager->PlaySound(AudioManager->Win);
    } else {
        GetObjective();
        engine::Dropdown& list = *hudPopupManager->ObjectiveList;
        list.setValue(list.value() + 1);
        AudioManager->PlaySound(AudioManager->TaskSound);
    }
}

void LevelManager::TaskFailed(int FailedTaskNumber) {
    // Steps back from the next index to the failed one: with two tasks done, GetObjective had left
    // 3, and the failed objective is index 2.
    CurrentObjectiveCount = FailedTaskNumber;
    gameManager->onFail();
}

void LevelManager::Failed() {
    UseTimer = false;
    TaskFailed(ObjectiveCompleted);
    AudioManager->PlaySound(AudioManager->Lose);
}

void LevelManager::SetPlayerState(PlayerState ps) {
    PlayerCurrentState = ps;
}

engine::Sequence LevelManager::StartCutscene(float time) {
    engine::Ref<LevelStartCutscene> mover =
        LevelStartCutsceneCamera->GetComponent<LevelStartCutscene>();
    if (mover->IsSkipAble) {
        engine::Button& skip = *hudPopupManager->CutSceneSkip;
        skip.gameObject().SetActive(true);
        skip.AddListener([self = engine::Ref<LevelManager>(this)] { self->EndCutscene(); });
    }
    print("inCutscene");
    hudPopupManager->onHideHUD();
    hudPopupManager->StartOKButton->gameObject().SetActive(false);
    LevelStartCutsceneCamera->SetActive(true);
    co_await engine::Seconds(time);
    hudPopupManager->fader->FadeIn(1.0f);
    co_await engine::Seconds(0.5);
    EndCutscene();
}

void LevelManager::EndCutscene() {
    AudioManager->PlaySound(AudioManager->Click);
    // On a skip, the waiting StartCutscene must not go on to its own EndCutscene call, which would
    // start the level a second time. At the natural end that call is its last step.
    StopSequence(crtn);
    LevelStartCutsceneCamera->SetActive(false);
    hudPopupManager->fader->FadeIn(1.0f);
    StartSequence(StartLevel());
    hudPopupManager->CutSceneSkip->gameObject().SetActive(false);
}

engine::Sequence LevelManager::StartLevel() {
    co_await engine::Seconds(1);
    hudPopupManager->fader->FadeOut(1.0f);
    hudPopupManager->LevelDescptionT->text = LevelDescription;
    hudPopupManager->LevelDescptionT->gameObject().SetActive(true);
    hudPopupManager->PopCanvas->setEnabled(true);
    co_await engine::Seconds(5);
    // Comes six seconds after this sequence began, one before the fade and five for reading the
    // description; after a cutscene the button had been hidden until now.
    hudPopupManager->StartOKButton->gameObject().SetActive(true);
    hudPopupManager->LevelDescptionT->gameObject().SetActive(false);
}

}  // namespace mission
