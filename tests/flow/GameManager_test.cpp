/*
 * Drives the game manager through whole levels built by LevelFixture and checks what the player
 * would notice: ads, popups, HUD, timer, stored progress and scene changes. A test builds a level,
 * lets it begin, calls an operation directly or by name, and then runs game time or single frames
 * until the effect is due. Calls to the scripted ads service are recorded, so tests can compare
 * both their order and their placement numbers. Outcome popups come about two seconds after the
 * call and scene changes with the next frame, so most checks depend on how far the clock has been
 * moved. Tables use a new fixture for each row, because store, log, ads and scene carry over
 * within one.
 */
#include "flow/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/kits/ads/AdsSdk.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/LevelFixture.h"

namespace {

using Call = engine::ScriptedAds::Call;
using mission::PlayerState;
using testing_support::Level;
using testing_support::LevelFixture;
using testing_support::LevelOptions;

// Compares whole lines. A search for a part would find "4" inside "14" or inside any message with
// that digit.
bool LoggedExactly(const engine::Log& log, const std::string& text) {
    const auto& lines = log.Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const engine::LogLine& l) { return l.text == text; });
}

// Gives the level being played and the highest one unlocked. With both equal, as in (3, 3), the
// next level is still locked.
LevelOptions AtLevel(int selected, int open) {
    LevelOptions o;
    o.selectedLevel = selected;
    o.openLevel = open;
    return o;
}

class GameManagerTest : public ::testing::Test {
  protected:
    // Beginning a level already makes the five load calls, so the record is cleared to leave only
    // what the test causes. Tests that must change something between Build and Begin do these
    // steps themselves.
    Level& Start(const LevelOptions& o = {}) {
        Level& level = f.Build(o);
        f.Begin();
        f.ads.ClearCalls();
        return level;
    }
    std::string Scene() { return f.world().scenes().activeSceneName(); }

    LevelFixture f;
};

TEST_F(GameManagerTest, SceneStartRestoresTimeTurnsTheScreenAndPreloadsVideos) {
    f.Build();
    // Stands for the slowed time a failed level leaves behind; it has to be set before Begin for
    // the scene start to undo it.
    f.world().time().setTimeScale(0.3f);
    f.Begin();
    EXPECT_EQ(f.world().time().timeScale(), 1.0f);
    EXPECT_EQ(f.platform().orientation(), engine::ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(f.ads.calls(),
              (std::vector<Call>{{"load", 0}, {"load", 1}, {"load", 2}, {"load", 3}, {"load", 4}}));
}

// ---- the ad step -------------------------------------------------------------------------

TEST_F(GameManagerTest, AdStepPerOperationWithNoVideoOrOneReadyPlacement) {
    // The placements whose ready video the operation will show, and the interstitial it falls back
    // to when it finds none of them ready.
    struct Case {
        const char* op;
        std::vector<int> rewarded;
        int interstitial;
    };
    const Case cases[] = {
        {"onFail", {2, 3, 4}, 4},
        {"onSuccess", {2, 3, 4}, 3},
        {"OnPause", {2, 3, 4}, 1},
        {"OnResume", {2, 3, 4}, 2},
        {"StartOK", {2, 3, 4}, 0},
        {"onHome", {2, 3, 4}, 1},
        {"onVideoSkip", {0, 1, 2, 3, 4}, 1},
    };
    for (const Case& c : cases) {
        // -1 stands for no video ready; the other passes make exactly one placement ready.
        for (int ready = -1; ready <= 4; ++ready) {
            SCOPED_TRACE(std::string(c.op) + " with placement " + std::to_string(ready) + " ready");
            LevelFixture level;
            level.Build();
            level.Begin();
            if (ready >= 0) level.ads.SetReady(ready, true);
            level.ads.ClearCalls();
            level.world().CallOperation(*level.level().gm, c.op);
            // For example, onFail with placement 0 ready: 0 is not in its list, so interstitial 4
            // is expected. onVideoSkip lists 0 as well and shows that video.
            const bool rewarded =
                std::find(c.rewarded.begin(), c.rewarded.end(), ready) != c.rewarded.end();
            // A single entry, so an operation that showed a video and then an interstitial too
            // would fail here.
            const std::vector<Call> expected = {rewarded ? Call{"rewarded", ready}
                                                         : Call{"interstitial", c.interstitial}};
            EXPECT_EQ(level.ads.Shown(), expected);
            EXPECT_FALSE(level.log().Contains("Exception"));
        }
    }
}

TEST_F(GameManagerTest, AdStepAsksInOrderAndStopsAtTheFirstReadyVideo) {
    Level& L = Start();
    f.ads.SetReady(3, true);
    f.ads.SetReady(4, true);
    L.gm->onFail();
    // Placement 2 is asked and not ready, 3 is ready and shown, and 4 is not even asked although
    // it is ready as well.
    EXPECT_EQ(f.ads.calls(), (std::vector<Call>{{"ready?", 2}, {"ready?", 3}, {"rewarded", 3}}));
}

TEST_F(GameManagerTest, ReloadShowsNoAdUnlessAVideoIsReady) {
    struct Case {
        std::vector<int> ready;
        std::vector<Call> shown;
    };
    // Placements 0 and 1 do not count for a reload. When 4 is the only one ready of those that do,
    // its video is followed by interstitial 4, so that row expects two ads.
    const Case cases[] = {
        {{}, {}},
        {{0, 1}, {}},
        {{2, 3, 4}, {{"rewarded", 2}}},
        {{3, 4}, {{"rewarded", 3}}},
        {{4}, {{"rewarded", 4}, {"interstitial", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.ready));
        LevelFixture level;
        level.Build();
        level.Begin();
        for (int p : c.ready)
            level.ads.SetReady(p, true);
        level.ads.ClearCalls();
        level.level().gm->onReload();
        EXPECT_EQ(level.ads.Shown(), c.shown);
    }
}

TEST_F(GameManagerTest, LeavingAndSmallPopupsShowNoAd) {
    for (const char* op : {"onHomeSuccess", "onNextLevel", "ggggg", "onRateUs", "OnRateUsLater",
                           "onHideObjective"}) {
        SCOPED_TRACE(op);
        LevelFixture level;
        level.Build();
        level.Begin();
        // Every video is made ready, so any ad step hidden in these operations would find
        // something to show.
        for (int p = 0; p <= 4; ++p)
            level.ads.SetReady(p, true);
        level.ads.ClearCalls();
        level.world().CallOperation(*level.level().gm, op);
        // Checks all calls and not just the ads shown: these operations must not even ask whether
        // a video is ready.
        EXPECT_TRUE(level.ads.calls().empty());
        EXPECT_FALSE(level.log().Contains("Exception"));
    }
}

TEST_F(GameManagerTest, WithoutAnAdsServiceTheLevelStillEnds) {
    Level& L = f.Build();
    // The service is removed before Begin, so the game manager starts without it. The outcome must
    // still run, and nothing may be subscribed to the ads object the fixture keeps.
    f.world().SetService<engine::AdsSdk>(nullptr);
    f.Begin();
    L.gm->onVideoSkip();
    L.gm->onFail();
    f.RunFor(1.98);
    f.Frames(2);  // past the popup game time all but stops
    EXPECT_TRUE(L.levelFailPopup->activeSelf());
    EXPECT_TRUE(f.ads.calls().empty());
    EXPECT_EQ(f.ads.SubscriberCount(), 0u);
}

// ---- outcomes ----------------------------------------------------------------------------

TEST_F(GameManagerTest, FailShowsThePopupTwoSecondsLaterAndARetryStartsAtFullSpeed) {
    Level& L = Start();
    // The HUD is switched on first; otherwise the check that a failure hides it could pass without
    // anything having been hidden.
    L.hud->onShowHUD();
    L.gm->onFail();
    EXPECT_FALSE(L.hudCanvas->enabled());
    // Stops just short of the two seconds, where the popup must still be closed and time still run
    // at full speed. The two frames below cross the mark.
    f.RunFor(1.98);
    EXPECT_FALSE(L.levelFailPopup->activeSelf());
    EXPECT_EQ(f.world().time().timeScale(), 1.0f);
    f.Frames(2);
    EXPECT_TRUE(L.levelFailPopup->activeSelf());
    EXPECT_TRUE(L.popCanvas->enabled());
    EXPECT_EQ(f.world().time().timeScale(), 0.00001f);
    EXPECT_FALSE(L.levelUpPopup->activeSelf());

    L.gm->onReload();
    EXPECT_EQ(f.Played(LevelFixture::kClick), 1u);
    f.Frames(1);
    EXPECT_EQ(Scene(), "1");
    // Level1 is looked up in the new scene, so null shows that the built level was replaced and
    // not kept.
    EXPECT_EQ(f.world().Find("Level1", true), nullptr) << "a fresh copy of the scene";
    f.Frames(1);
    // The slowed time is put right by the start of the new scene, which takes one frame more than
    // the scene change.
    EXPECT_EQ(f.world().time().timeScale(), 1.0f);
}

TEST_F(GameManagerTest, SuccessUnlocksTheNextLevelAtOnceAndShowsThePopupLater) {
    // Playing the highest open level raises it by one, as 3 of 3 to 4. Replaying level 3 with 5
    // open leaves 5: progress is never lowered or raised by a replay.
    struct Case {
        int level, open, openAfter;
    };
    for (const Case& c : {Case{3, 3, 4}, Case{5, 5, 6}, Case{3, 5, 5}}) {
        SCOPED_TRACE(std::to_string(c.level) + " of " + std::to_string(c.open));
        LevelFixture level;
        Level& L = level.Build(AtLevel(c.level, c.open));
        level.Begin();
        L.gm->onSuccess();
        EXPECT_EQ(level.store().GetInt("openlevel"), c.openAfter);
        // The new number is logged as a line of its own only when it was raised, so the third row
        // must not log "5".
        EXPECT_EQ(LoggedExactly(level.log(), std::to_string(c.openAfter)), c.openAfter > c.open);
        // Winning does not select the next level; that is left to onNextLevel.
        EXPECT_EQ(level.store().GetInt("key"), c.level);
        EXPECT_FALSE(L.levelUpPopup->activeSelf());
        level.RunFor(1.98);
        EXPECT_FALSE(L.levelUpPopup->activeSelf());
        // 1.98 and 0.04 bracket the two-second delay.
        level.RunFor(0.04);
        EXPECT_TRUE(L.levelUpPopup->activeSelf());
        EXPECT_TRUE(L.popCanvas->enabled());
        // Unlike the fail popup, the success popup leaves time at full speed.
        EXPECT_EQ(level.world().time().timeScale(), 1.0f);
    }
}

TEST_F(GameManagerTest, NextLevelAfterASuccessEndsInLevelSelectionWithItSelected) {
    Level& L = Start(AtLevel(3, 3));
    // The success opens level 4, and only then can onNextLevel store it as the selected one.
    L.gm->onSuccess();
    f.RunFor(2.1);
    L.gm->onNextLevel();
    EXPECT_EQ(f.store().GetInt("key"), 4);
    f.Frames(1);
    EXPECT_EQ(Scene(), "levelselecion");
    EXPECT_EQ(f.Played(LevelFixture::kClick), 1u);
}

TEST_F(GameManagerTest, NextLevelThatIsStillLockedOnlyShowsLevelSelection) {
    Level& L = Start(AtLevel(3, 3));
    // No success comes first, so level 4 is above the open level 3. The selection keeps 3, though
    // the scene still changes.
    L.gm->onNextLevel();
    f.Frames(1);
    EXPECT_EQ(f.store().GetInt("key"), 3);
    EXPECT_EQ(Scene(), "levelselecion");
}

TEST_F(GameManagerTest, TheWholeLevelFromTheStartButtonToTheSuccessPopup) {
    Level& L = Start(AtLevel(2, 2));
    // Runs the opening of the level until the start button appears by itself; other tests switch
    // the button on by hand or skip it.
    f.RunFor(6.1);
    ASSERT_TRUE(L.startOK->gameObject().activeSelf());
    L.startOK->Press();
    EXPECT_FALSE(L.startOK->gameObject().activeSelf());
    EXPECT_FALSE(L.popCanvas->enabled());
    EXPECT_TRUE(L.hudCanvas->enabled());
    EXPECT_TRUE(L.playerControls->enabled());
    EXPECT_TRUE(L.lm->UseTimer);
    f.RunFor(1);
    // The label is compared to the character, including its leading space.
    EXPECT_EQ(L.timeText->text, " 00 : 28");
    L.lm->TaskCompleted("Cook");
    // The unlock is stored at once, while the popup needs the time that runs next.
    EXPECT_EQ(f.store().GetInt("openlevel"), 3);
    f.RunFor(2.02);
    EXPECT_TRUE(L.levelUpPopup->activeSelf());
    EXPECT_EQ(f.Played(LevelFixture::kWin), 1u);
}

// ---- the video skip ------------------------------------------------------------------------

TEST_F(GameManagerTest, TwoSkipPressesRunTheRewardTwiceForOneVideo) {
    Level& L = Start(AtLevel(3, 3));
    L.gm->onVideoSkip();
    L.gm->onVideoSkip();
    // Each press adds a subscriber of its own, so one finished video runs the reward twice and
    // asks for the scene twice.
    EXPECT_EQ(f.ads.SubscriberCount(), 2u);
    EXPECT_EQ(f.Played(LevelFixture::kClick), 2u);
    f.ads.CompleteRewardedVideo();
    EXPECT_EQ(f.world().scenes().PendingRequests(), 2u);
    // The next level is locked: nothing stored.
    EXPECT_EQ(f.store().GetInt("key"), 3);
    EXPECT_EQ(f.store().GetInt("openlevel"), 3);
    // Still the two clicks of the presses: the reward goes to level selection without a click
    // sound.
    EXPECT_EQ(f.Played(LevelFixture::kClick), 2u);
    f.Frames(1);
    EXPECT_EQ(Scene(), "levelselecion");
}

TEST_F(GameManagerTest, TheRewardSelectsAnUnlockedNextLevel) {
    Level& L = Start(AtLevel(3, 5));
    L.gm->onVideoSkip();
    f.ads.CompleteRewardedVideo();
    // Level 4 lies within the 5 open ones, so the reward stores 3 + 1 as the selection.
    EXPECT_EQ(f.store().GetInt("key"), 4);
    f.Frames(1);
    EXPECT_EQ(Scene(), "levelselecion");
}

TEST_F(GameManagerTest, NoRewardReachesAGameManagerThatIsGone) {
    // One way for the game manager to go away while its video is still playing.
    struct Case {
        const char* how;
        std::function<void(LevelFixture&)> end;
    };
    const Case cases[] = {
        {"object destroyed",
         [](LevelFixture& l) { l.world().Destroy(*l.level().gameManagerObject); }},
        {"scene left", [](LevelFixture& l) { l.level().gm->onHome(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        LevelFixture level;
        // Level 4 is open here, so a reward that still arrived would change the selection to 4.
        // The check for 3 below would catch it.
        Level& L = level.Build(AtLevel(3, 5));
        level.Begin();
        L.gm->onVideoSkip();
        c.end(level);
        // The frame lets the destruction or the scene change take place; only after it must the
        // subscription be gone.
        level.Frames(1);
        EXPECT_EQ(level.ads.SubscriberCount(), 0u);
        level.ads.CompleteRewardedVideo();
        EXPECT_EQ(level.world().scenes().PendingRequests(), 0u);
        EXPECT_EQ(level.store().GetInt("key"), 3);
    }
}

// ---- keys, start, pause ----------------------------------------------------------------------

TEST_F(GameManagerTest, ZeroAndOneReleasedInOneFrameOnlyFail) {
    Level& L = Start();
    auto& input = f.world().input();
    input.QueueKey("0", true);
    input.QueueKey("1", true);
    // The presses and the releases need separate frames, as the keys act on release. Both releases
    // then fall into one frame.
    f.Frames(1);
    input.QueueKey("0", false);
    input.QueueKey("1", false);
    f.Frames(1);
    // Interstitial 4 is the one a failure shows and 3 the one a success shows, so this single call
    // proves that only onFail ran.
    EXPECT_EQ(f.ads.Shown(), (std::vector<Call>{{"interstitial", 4}}));
    f.RunFor(1.98);
    f.Frames(2);
    EXPECT_TRUE(L.levelFailPopup->activeSelf());
    EXPECT_FALSE(L.levelUpPopup->activeSelf());
}

TEST_F(GameManagerTest, TheOneKeyAloneWins) {
    Level& L = Start();
    f.world().input().QueueKey("1", true);
    f.Frames(1);
    EXPECT_TRUE(f.ads.Shown().empty()) << "acts on the release";
    f.world().input().QueueKey("1", false);
    f.Frames(1);
    // Placement 3 identifies the success, long before its popup opens.
    EXPECT_EQ(f.ads.Shown(), (std::vector<Call>{{"interstitial", 3}}));
    f.RunFor(2.1);
    EXPECT_TRUE(L.levelUpPopup->activeSelf());
}

TEST_F(GameManagerTest, StartOKShowsTheHudAndStartsOnlyATimedLevelsCountdown) {
    struct Case {
        bool timeTrial;
        PlayerState state;
    };
    // Covers each pairing of timed or untimed with on foot or riding: the first decides the
    // countdown, the second which controls appear.
    for (const Case& c : {Case{true, PlayerState::onFoot}, Case{false, PlayerState::onFoot},
                          Case{true, PlayerState::onRide}, Case{false, PlayerState::onRide}}) {
        SCOPED_TRACE(std::to_string(c.timeTrial) + "/" + std::to_string(static_cast<int>(c.state)));
        LevelFixture level;
        LevelOptions o;
        o.isTimeTrial = c.timeTrial;
        Level& L = level.Build(o);
        // Switched off so that its being active later can only come from StartOK.
        L.vehicleCanvas->gameObject().SetActive(false);
        level.Begin();
        L.lm->SetPlayerState(c.state);
        // The opening of the level is skipped, so the button and the popup canvas are put into the
        // state StartOK is meant to end.
        L.startOK->gameObject().SetActive(true);
        L.popCanvas->setEnabled(true);

        L.gm->StartOK();
        EXPECT_FALSE(L.startOK->gameObject().activeSelf());
        EXPECT_FALSE(L.popCanvas->enabled());
        EXPECT_TRUE(L.hudCanvas->enabled());
        EXPECT_EQ(level.Played(LevelFixture::kClick), 1u);
        const bool driving = c.state == PlayerState::onRide;
        EXPECT_EQ(L.vehicleCanvas->gameObject().activeSelf(), driving);
        EXPECT_EQ(L.vehicleCanvas->enabled(), driving);
        EXPECT_EQ(L.playerControls->enabled(), !driving);
        EXPECT_EQ(L.lm->UseTimer, c.timeTrial);
        EXPECT_EQ(L.timerPanel->activeSelf(), c.timeTrial);
        level.RunFor(5);
        // The timer starts at 30. After five seconds it must have dropped in a timed level and not
        // moved in the other.
        EXPECT_EQ(L.lm->ObjectiveTimer < 30.0f, c.timeTrial);
    }
}

TEST_F(GameManagerTest, PauseStopsTheTimerNotTheWorldAndResumeRestartsOnlyATimedOne) {
    for (bool timeTrial : {true, false}) {
        SCOPED_TRACE(timeTrial);
        LevelFixture level;
        LevelOptions o;
        o.isTimeTrial = timeTrial;
        Level& L = level.Build(o);
        level.Begin();
        L.gm->StartOK();
        L.gm->OnPause();
        EXPECT_TRUE(L.popCanvas->enabled());
        EXPECT_FALSE(L.hudCanvas->enabled());
        EXPECT_TRUE(L.pausePopup->activeSelf());
        EXPECT_EQ(level.Played(LevelFixture::kPopUp), 1u);
        EXPECT_FALSE(L.lm->UseTimer);
        // The timer must keep exactly this value although a second of game time passes at full
        // speed: the pause stops the countdown, not the clock.
        const float left = L.lm->ObjectiveTimer;
        level.RunFor(1);
        EXPECT_EQ(level.world().time().timeScale(), 1.0f);
        EXPECT_EQ(L.lm->ObjectiveTimer, left);

        L.gm->OnResume();
        // One click from StartOK and one from OnResume; OnPause plays the popup sound instead.
        EXPECT_EQ(level.Played(LevelFixture::kClick), 2u);
        EXPECT_FALSE(L.popCanvas->enabled());
        EXPECT_TRUE(L.hudCanvas->enabled());
        EXPECT_FALSE(L.pausePopup->activeSelf());
        // Resuming must not simply switch the timer on, or a level without a time limit would
        // begin to count down after a pause.
        EXPECT_EQ(L.lm->UseTimer, timeTrial);
    }
}

// ---- leaving and the small popups --------------------------------------------------------

TEST_F(GameManagerTest, HomeFromAPopupShowsAnAdHomeFromTheSuccessPopupDoesNot) {
    struct Case {
        const char* op;
        std::size_t ads;
    };
    for (const Case& c : {Case{"onHome", 1}, Case{"onHomeSuccess", 0}}) {
        SCOPED_TRACE(c.op);
        LevelFixture level;
        level.Build();
        level.Begin();
        // The load calls made at the beginning are dropped before the operation runs.
        level.ads.ClearCalls();
        level.world().CallOperation(*level.level().gm, c.op);
        EXPECT_EQ(level.ads.Shown().size(), c.ads);
        EXPECT_EQ(level.Played(LevelFixture::kClick), 1u);
        level.Frames(1);
        EXPECT_EQ(level.world().scenes().activeSceneName(), "Menu");
    }
}

TEST_F(GameManagerTest, RateUsOpensTheInLevelStorePageAndLaterOnlyClicks) {
    Level& L = Start();
    // Called first, so that the empty list proves it opens no page. The single address checked
    // below then belongs to onRateUs.
    L.gm->OnRateUsLater();
    EXPECT_TRUE(f.platform().openedURLs().empty());
    L.gm->onRateUs();
    ASSERT_EQ(f.platform().openedURLs().size(), 1u);
    EXPECT_EQ(f.platform().openedURLs()[0], L.gm->ratingAddress);
    // rfind with position 0 can only match at the very start, so this tests for a prefix.
    EXPECT_EQ(f.platform().openedURLs()[0].rfind("market://", 0), 0u);
    EXPECT_EQ(f.Played(LevelFixture::kClick), 2u);
}

TEST_F(GameManagerTest, HideObjectiveClosesTheListAndThePopupCanvas) {
    Level& L = Start();
    // Both are opened by hand, so the checks below see a real change and not a state that was
    // already there.
    L.popCanvas->setEnabled(true);
    L.objectiveList->Show();
    L.gm->onHideObjective();
    EXPECT_FALSE(L.popCanvas->enabled());
    EXPECT_FALSE(L.objectiveList->IsExpanded());
}

}  // namespace
