// Ends, pauses, resumes, restarts and leaves a level, on the object tagged "GameManager"
// beside the HUD popup manager. Each moment shows an ad first (never waited for), then
// switches the HUD and popups, plays a sound and records progress or changes the scene.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/audio/AudioManager.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/sequence/Sequence.h"
#include "frontend/StoreLinks.h"
#include "mission/LevelManager.h"

namespace engine {
class AdsSdk;
}

namespace flow {

class GameManager : public mission::GameManagerBase {
  public:
    engine::Ref<engine::AudioManager> AudioManager;
    // The in-level rating page: the game's own store page, as the menu's.
    std::string ratingAddress{frontend::StoreLinks::game};

    void Start() override;
    // Keyboard shortcuts: the 0 key fails the level, else the 1 key wins it.
    void Update() override;
    void OnDestroy() override;

    void StartOK();
    void OnPause();
    void OnResume();
    void onSuccess() override;
    void onFail() override;
    void onReload();
    void onHome();
    void onHomeSuccess();
    void onNextLevel();
    // Each press subscribes the reward once more; one watched video then runs it as many
    // times.
    void onVideoSkip();
    // The reward: the next level selected (if unlocked), then level selection.
    void ggggg();
    void onRateUs();
    void OnRateUsLater();
    void onHideObjective();

    static void Describe(engine::ClassBuilder<GameManager>& c) {
        c.field("hudPopupManager", &GameManager::hudPopupManager);
        c.field("AudioManager", &GameManager::AudioManager);
        c.field("levelManager", &GameManager::levelManager).runtime();
        c.field("ratingAddress", &GameManager::ratingAddress).hidden();
        c.op("StartOK", &GameManager::StartOK);
        c.op("OnPause", &GameManager::OnPause);
        c.op("OnResume", &GameManager::OnResume);
        c.op("onSuccess", &GameManager::onSuccess);
        c.op("onFail", &GameManager::onFail);
        c.op("onReload", &GameManager::onReload);
        c.op("onHome", &GameManager::onHome);
        c.op("onHomeSuccess", &GameManager::onHomeSuccess);
        c.op("onNextLevel", &GameManager::onNextLevel);
        c.op("onVideoSkip", &GameManager::onVideoSkip);
        c.op("ggggg", &GameManager::ggggg);
        c.op("onRateUs", &GameManager::onRateUs);
        c.op("OnRateUsLater", &GameManager::OnRateUsLater);
        c.op("onHideObjective", &GameManager::onHideObjective);
    }

  private:
    engine::AdsSdk* Ads() const;
    // The first ready rewarded placement shows its video; none ready: the interstitial.
    void AdStep(std::initializer_list<int> rewarded, int interstitial);
    void PlayClick();
    engine::Sequence Success();
    engine::Sequence failed();

    // The SDK's notification is shared by every level: these go when this object goes.
    std::vector<int> rewardSubscriptions_;
};

}  // namespace flow
