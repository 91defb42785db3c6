/*
 * Turns button handlers and outcome reports into ad requests, HUD and popup changes, sounds and
 * scene loads. An outcome is marked as reported at once; a sequence then hides the HUD, waits two
 * seconds and opens the matching popup. From there onReload, onHome, onHomeSuccess and onNextLevel
 * leave the level. A failure leaves the time scale close to zero, and Start sets it back to 1.
 */
#include "flow/GameManager.h"

#include "engine/core/CallGuard.h"
#include "engine/core/World.h"
#include "engine/kits/ads/AdsSdk.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/sequence/Awaitables.h"
#include "frontend/levelmanager.h"

namespace flow {

namespace {

// The fail popup all but freezes the world behind it; 0 would stop it altogether.
constexpr float kFailTimeScale = 0.00001f;

}  // namespace

// Without the ads or the platform service (a bare world) those requests are dropped and
// the level goes on: neither decides an outcome.
engine::AdsSdk* GameManager::Ads() const {
    return world().Service<engine::AdsSdk>();
}

void GameManager::AdStep(std::initializer_list<int> rewarded, int interstitial) {
    engine::AdsSdk* ads = Ads();
    if (!ads) return;
    // List order is priority: given {2, 3, 4} with 3 and 4 ready, 3 is shown, and neither 4 nor
    // the interstitial is requested.
    for (int placement : rewarded) {
        if (ads->IsRewardedVideoReady(placement)) {
            ads->ShowRewardedVideo(placement);
            return;
        }
    }
    ads->ShowInterstitial(interstitial);
}

void GameManager::PlayClick() {
    AudioManager->PlaySound(AudioManager->Click);
}

void GameManager::Start() {
    // None of the methods that leave a level undo the slowdown set by failed(), so this is where
    // normal speed returns.
    world().time().setTimeScale(1.0f);
    if (engine::Platform* platform = world().Service<engine::Platform>())
        platform->SetOrientation(engine::ScreenOrientation::LandscapeLeft);
    if (engine::AdsSdk* ads = Ads())
        for (int placement = 0; placement <= 4; ++placement)
            ads->LoadRewardedVideo(placement);
}

void GameManager::Update() {
    const engine::Input& input = world().input();
    if (input.GetKeyUp("0"))
        onFail();
    else if (input.GetKeyUp("1"))
        onSuccess();
}

void GameManager::OnDestroy() {
    auto* ads = world().Service<engine::AdsSdk>();
    if (!ads) return;
    // There is one id for each onVideoSkip press that reached the SDK, so there may be several to
    // remove.
    for (int id : rewardSubscriptions_)
        ads->UnsubscribeRewardedVideoCompleted(id);
    rewardSubscriptions_.clear();
}

void GameManager::StartOK() {
    AdStep({2, 3, 4}, 0);
    mission::HUD_PopupManager& hud = *hudPopupManager;
    hud.StartOKButton->gameObject().SetActive(false);
    hud.PopCanvas->setEnabled(false);
    // On foot the vehicle canvas is left as it is rather than switched off.
    if (levelManager->getPlayerState() == mission::PlayerState::onRide)
        hud.VehicleCanvas->gameObject().SetActive(true);
    hud.onShowHUD();
    PlayClick();
    if (levelManager->isTimeTrial) {
        levelManager->UseTimer = true;
    } else {
        // The parent is hidden rather than the text alone, so whatever else sits under that parent
        // disappears with it.
        engine::GameObject* timer = hud.TimeText->gameObject().parent();
        if (!timer) throw engine::NullReferenceError("the time text has no parent to hide");
        timer->SetActive(false);
    }
}

void GameManager::OnPause() {
    AdStep({2, 3, 4}, 1);
    mission::HUD_PopupManager& hud = *hudPopupManager;
    hud.PopCanvas->setEnabled(true);
    hud.onHideHUD();
    hud.PausePopup->SetActive(true);
    AudioManager->PlaySound(AudioManager->popUpSound);
    // The world keeps moving behind the popup; only the level timer stops.
    levelManager->UseTimer = false;
}

void GameManager::OnResume() {
    AdStep({2, 3, 4}, 2);
    PlayClick();
    mission::HUD_PopupManager& hud = *hudPopupManager;
    hud.PopCanvas->setEnabled(false);
    hud.onShowHUD();
    hud.PausePopup->SetActive(false);
    // OnPause clears UseTimer in every level, so the check keeps a level without a time trial from
    // gaining a running timer on resume.
    if (levelManager->isTimeTrial) levelManager->UseTimer = true;
}

void GameManager::onSuccess() {
    world().log().Print("GameManager: onSuccess");
    // Set before the sequence starts, because the popup is two seconds away: a volume or clock
    // that checks this flag meanwhile must already find the level decided.
    outcomeReported = true;
    AdStep({2, 3, 4}, 3);
    StartSequence(Success());
}

void GameManager::onFail() {
    world().log().Print("GameManager: onFail");
    outcomeReported = true;
    AdStep({2, 3, 4}, 4);
    StartSequence(failed());
}

engine::Sequence GameManager::Success() {
    hudPopupManager->onHideHUD();
    // Progress is recorded before the wait, so leaving the level during those two seconds does not
    // lose it. Winning level 4 passes 5.
    frontend::levelmanager::UpdateLevel(world(), levelManager->getLevelNumber() + 1);
    co_await engine::Seconds(2);
    hudPopupManager->LevelUpPopup->SetActive(true);
    hudPopupManager->PopCanvas->setEnabled(true);
}

engine::Sequence GameManager::failed() {
    hudPopupManager->onHideHUD();
    co_await engine::Seconds(2);
    hudPopupManager->LevelFailPopup->SetActive(true);
    hudPopupManager->PopCanvas->setEnabled(true);
    // Comes after the wait on purpose: at this scale, two seconds of scaled time would last 2 /
    // 0.00001 = 200,000 real seconds.
    world().time().setTimeScale(kFailTimeScale);
}

void GameManager::onReload() {
    // Its own variant of the ad step: no interstitial unless the last rewarded one shows.
    if (engine::AdsSdk* ads = Ads()) {
        if (ads->IsRewardedVideoReady(2)) {
            ads->ShowRewardedVideo(2);
        } else if (ads->IsRewardedVideoReady(3)) {
            ads->ShowRewardedVideo(3);
        } else if (ads->IsRewardedVideoReady(4)) {
            ads->ShowRewardedVideo(4);
            ads->ShowInterstitial(4);
        }
    }
    PlayClick();
    world().scenes().LoadScene(levelManager->LevelName);
}

void GameManager::onHome() {
    AdStep({2, 3, 4}, 1);
    PlayClick();
    world().scenes().LoadScene("Menu");
}

// Unlike onHome, makes no ad request; onSuccess has already made one for a level that was won.
void GameManager::onHomeSuccess() {
    PlayClick();
    world().scenes().LoadScene("Menu");
}

void GameManager::onNextLevel() {
    PlayClick();
    // setLevel requests "Loading"; the later request wins, so the player arrives at level
    // selection with the next level selected.
    frontend::levelmanager::setLevel(world(), levelManager->getLevelNumber() + 1);
    world().scenes().LoadScene("levelselecion");
}

void GameManager::onVideoSkip() {
    PlayClick();
    // Placements 0 and 1 are loaded in Start but shown only from here, and they are tried before
    // the three that the other handlers share.
    AdStep({0, 1, 2, 3, 4}, 1);
    engine::AdsSdk* ads = Ads();
    if (!ads) return;
    // The SDK can hold the callback longer than this object lives, so it captures a reference that
    // is checked when called, not a bare pointer.
    engine::Ref<GameManager> self(this);
    rewardSubscriptions_.push_back(ads->SubscribeRewardedVideoCompleted([self] {
        GameManager* gm = self.Get();
        if (!gm) return;
        // The SDK calls from outside any engine callback, so this is the boundary.
        engine::CallGuard::Run(
            gm->world().log(),
            [gm] { return "flow::GameManager.ggggg on '" + gm->gameObject().Path() + "'"; },
            [gm] { gm->ggggg(); });
    }));
}

// Runs when a rewarded video completes, not on the press, which already played the click. The two
// calls keep the order used in onNextLevel: setLevel requests a scene of its own, and level
// selection must be requested last to win.
void GameManager::ggggg() {
    frontend::levelmanager::setLevel(world(), levelManager->getLevelNumber() + 1);
    world().scenes().LoadScene("levelselecion");
}

void GameManager::onRateUs() {
    PlayClick();
    if (engine::Platform* platform = world().Service<engine::Platform>())
        platform->OpenURL(ratingAddress);
}

void GameManager::OnRateUsLater() {
    PlayClick();
}

void GameManager::onHideObjective() {
    hudPopupManager->PopCanvas->setEnabled(false);
    hudPopupManager->ObjectiveList->Hide();
}

}  // namespace flow
