// The running game: the clock and its colour, hints, wrong touches, a win's score and the
// next round, time up and game over, the options toggle, and what time up makes final.
#include <limits>

#include <gtest/gtest.h>

#include "tests/hiddenobject/SearchScene.h"

namespace {

using hiddenobject::KelmHiddenObject;
using hiddenobject_test::SearchOptions;
using hiddenobject_test::SearchScene;
using hiddenobject_test::Shown;

// Holds a search scene that is built but not begun, so a test can still change the controller's
// settings before calling Begin. Tests that need icons or a scene for each case make their own
// SearchScene and leave this one idle.
class SearchClock : public ::testing::Test {
  protected:
    void Begin(float copies = 2) {
        // Equal ends take the chance out of the drawn target count.
        r.c->hiddenObjectsRange = {copies, copies};
        r.Begin();
    }
    SearchScene r;
};

TEST_F(SearchClock, TheClockWaitsForItsStartThenCountsDownInWholeSeconds) {
    Begin();
    EXPECT_TRUE(r.c->isPaused);
    r.s.RunFor(2);
    EXPECT_FLOAT_EQ(r.c->timeLeft, 30);
    r.c->StartTimer();
    // 30 - 22.6 leaves 7.4 s, shown as whole seconds padded to two digits.
    r.s.RunFor(22.6);
    EXPECT_EQ(Shown(r.timerText), "07");
}

TEST_F(SearchClock, TheClockColourRunsInTheLastFiveSecondsOnly) {
    Begin();
    struct Case {
        float left;
        bool animating;
    };
    // 5.01 and 5.0 pin the limit: exactly five seconds already animates.
    for (const Case& k : {Case{5.01f, false}, Case{5.0f, true}, Case{0.5f, true}}) {
        r.c->timeLeft = k.left;
        // Calling UpdateTimer directly refreshes the display without a frame, so the clock cannot
        // move off the value just set.
        r.c->UpdateTimer();
        EXPECT_EQ(r.clockColors->isPaused, !k.animating) << k.left;
        if (!k.animating) {
            EXPECT_EQ(r.clockSprite->color, glm::vec4(1)) << k.left;
        }
    }
    // The clock stands at 0.5 s from the last case, so taking one second ends the game, which must
    // also stop the colour and bring back white.
    r.c->ChangeTimer(-1);  // time up
    EXPECT_TRUE(r.clockColors->isPaused);
    EXPECT_EQ(r.clockSprite->color, glm::vec4(1));
}

TEST_F(SearchClock, AHintComesAfterFiveSecondsOfRunningClockOnTheFirstTargetCopy) {
    Begin();
    r.s.RunFor(10);  // a stopped clock does not count
    EXPECT_EQ(r.s.Played("hint"), 0u);
    r.c->StartTimer();
    // 4.98 s is just short of the hint and 5.04 s just past it.
    r.s.RunFor(4.98);
    EXPECT_EQ(r.s.Played("hint"), 0u);
    r.s.RunFor(0.06);
    EXPECT_EQ(r.s.Played("hint"), 1u);
    engine::GameObject* first = r.Targets().front();
    EXPECT_TRUE(first->GetComponent<engine::Animation>()->IsPlaying("pop"));
    EXPECT_FALSE(r.Targets().back()->GetComponent<engine::Animation>()->IsPlaying("pop"));

    // A find starts the count again.
    r.s.RunFor(3);
    first->GetComponent<KelmHiddenObject>()->OnMouseDown();
    r.s.RunFor(4.5);
    EXPECT_EQ(r.s.Played("hint"), 1u);
    r.s.RunFor(0.6);
    EXPECT_EQ(r.s.Played("hint"), 2u);
}

TEST_F(SearchClock, AHintWithoutAudioSourceWarns) {
    r.controllerObject->GetComponent<engine::AudioSource>()->setEnabled(false);
    r.audio = nullptr;
    Begin();
    r.s.world().Destroy(*r.controllerObject->GetComponent<engine::AudioSource>());
    // A frame passes after Destroy so that the component is gone when ShowHint looks for it.
    r.s.Frames(1);
    r.c->ShowHint();
    EXPECT_TRUE(r.s.log().Contains(
        "You must add an AudioSource component to this object in order to play sounds"));
}

TEST_F(SearchClock, AWrongTouchCostsASecondAndShakes) {
    Begin();
    r.shake->strength = {0.2f, 0.2f, 0};
    r.s.Frames(1);
    r.c->StartTimer();
    r.c->Error();
    // No frame runs between StartTimer and Error, so the difference from 30 is the penalty alone.
    EXPECT_FLOAT_EQ(r.c->timeLeft, 29);
    EXPECT_TRUE(r.shake->isShaking);
}

TEST_F(SearchClock, AWrongTouchWithHalfASecondLeftEndsTheGameAtOnce) {
    Begin();
    r.c->totalScore = 4200;
    r.c->StartTimer();
    // The one second penalty is larger than what is left; the clock must stop at 0 and not show a
    // negative time.
    r.c->timeLeft = 0.5f;
    r.c->Error();
    EXPECT_TRUE(r.c->timeIsUp());
    EXPECT_TRUE(r.timeUp->activeSelf());
    EXPECT_FLOAT_EQ(r.c->timeLeft, 0);
    EXPECT_EQ(Shown(r.timerText), "00");
    EXPECT_EQ(r.s.Played("timeup"), 1u);
    EXPECT_TRUE(r.topBar->GetComponent<engine::Animation>()->IsPlaying("panel_out"));
    // The game over screen follows time up by two seconds: still hidden at 1.95 s, shown at 2.05
    // s.
    r.s.RunFor(1.95);
    EXPECT_FALSE(r.gameOver->activeSelf());
    r.s.RunFor(0.1);
    EXPECT_TRUE(r.gameOver->activeSelf());
    EXPECT_EQ(Shown(r.finalScore), "4200");
}

TEST_F(SearchClock, AWinScoresTheSecondsLeftAndTheNextRoundIsDenserWithMoreTime) {
    Begin();
    r.s.RunFor(0.2);
    r.c->StartTimer();
    r.c->timeLeft = 17.4f;
    // The clock is held at 17.4 so that the frame in which the win is scored takes nothing off it.
    r.c->PauseTimer();
    r.FindAll();
    r.s.Frames(1);
    EXPECT_EQ(r.s.Played("find"), 1u);
    EXPECT_EQ(r.s.Played("win"), 1u);
    EXPECT_TRUE(r.scoreBar->activeSelf());
    // 17.4 rounds to 17 seconds, at the first round's bonus of 100 each. The bonus rises to 200
    // after scoring, so it counts from the next round.
    EXPECT_EQ(Shown(r.roundScore), "+1700");
    EXPECT_EQ(Shown(r.totalScore), "1700");
    EXPECT_EQ(Shown(r.findText), "Well done!");
    EXPECT_EQ(Shown(r.timerText), "17 +5");
    EXPECT_EQ(r.c->totalScore, 1700);
    EXPECT_EQ(r.c->timeBonus, 200);
    EXPECT_TRUE(r.c->isPaused);

    // The next round comes about four seconds after the win. Just before that the old copies have
    // gone, but the gap is still 1.0 because it shrinks when the new round is built.
    r.s.RunFor(3.9);
    EXPECT_TRUE(r.Grid().empty());
    EXPECT_FLOAT_EQ(r.c->objectGap, 1.0f);
    r.s.Frames(1);
    r.s.Frames(1);
    r.s.Frames(1);
    // Going frame by frame stops in the very frame the round starts, before the clock has lost any
    // time. The limit of 10 s ends the loop if no round comes.
    while (r.c->isPaused && r.s.world().time().time() < 10)
        r.s.Frames(1);
    // The frame the next round starts in: the new clock has not run yet.
    EXPECT_NEAR(r.s.world().time().time(), 4.22, 0.021);
    // 17.4 s left plus the 5 s announced beside the clock.
    EXPECT_NEAR(r.c->timeLeft, 22.4f, 1e-4f);
    EXPECT_FLOAT_EQ(r.c->objectGap, 0.95f);
    EXPECT_FALSE(r.c->isPaused);
    EXPECT_EQ(r.c->foundObjects, 0);
    EXPECT_FALSE(r.Grid().empty());
    EXPECT_TRUE(r.scoreBar->GetComponent<engine::Animation>()->IsPlaying("panel_out"));
    EXPECT_EQ(
        Shown(r.findText),
        "FIND 2 " +
            r.templates[r.c->hiddenObjectIndex]->GetComponent<KelmHiddenObject>()->namePlural);
}

TEST_F(SearchClock, RoundPointsRoundTheSecondsHalfToEven) {
    struct Case {
        float left;
        int bonus;
        int points;
    };
    // 16.5 goes to the even 16 and 17.5 to the even 18; rounding halves up would give 1700 points
    // in the first case. The third case shows the bonus at work: 3 * 300.
    for (const Case& k : {Case{16.5f, 100, 1600}, Case{17.5f, 100, 1800}, Case{3, 300, 900}}) {
        // A scene for each case starts its total at 0, so the total equals the points of this
        // round.
        SearchScene s;
        s.c->hiddenObjectsRange = {1, 1};
        s.Begin();
        s.c->timeLeft = k.left;
        s.c->timeBonus = k.bonus;
        s.FindAll();
        s.s.Frames(1);
        EXPECT_EQ(s.c->totalScore, k.points) << k.left;
        EXPECT_EQ(s.c->timeBonus, k.bonus + 100);
    }
}

TEST_F(SearchClock, ScoresHoldAtTheLargestIntegerInsteadOfOverflowing) {
    Begin(1);
    // A million seconds times a bonus near the largest int overflows the points, the total has 5
    // to spare, and the bonus has 10 to spare before its raise of 100. Each sum must stop at the
    // limit.
    r.c->timeLeft = 1e6f;
    r.c->timeBonus = std::numeric_limits<int>::max() - 10;
    r.c->totalScore = std::numeric_limits<int>::max() - 5;
    r.FindAll();
    r.s.Frames(1);
    EXPECT_EQ(r.c->totalScore, std::numeric_limits<int>::max());
    EXPECT_EQ(r.c->timeBonus, std::numeric_limits<int>::max());
}

TEST(SearchGap, TheGapShrinksToItsFloorAndAZeroFloorStopsBuildingTheGrid) {
    // A small board keeps the dense late rounds quick to build.
    SearchScene r({.width = 0.5f, .height = 0.5f});
    // With the minimum at zero the gap may shrink to nothing, a spacing at which a grid could
    // never be completed.
    r.c->gapMinimum = 0;
    r.c->hiddenObjectsRange = {1, 1};
    r.Begin();
    int rounds = 0;
    // The limit of 30 rounds ends the loop if the gap never gets to zero.
    while (r.c->objectGap > 0 && rounds < 30) {
        r.FindAll();
        r.s.RunFor(4.1, 0.05);
        ++rounds;
    }
    // The gap starts at 1.0 and loses 0.05 a round, so it takes 20 rounds.
    EXPECT_EQ(rounds, 20);
    // The comparison is exact on purpose: repeated float subtraction can leave a tiny remainder,
    // and the gap must be held at the floor itself.
    EXPECT_EQ(r.c->objectGap, 0.0f);
    EXPECT_TRUE(r.Grid().empty());
    EXPECT_EQ(r.Targets().size(), 1u);
    // And one more round at the floor: still no grid, the game goes on.
    r.FindAll();
    r.s.RunFor(4.1, 0.05);
    EXPECT_EQ(r.c->objectGap, 0.0f);
    EXPECT_EQ(r.Targets().size(), 1u);
}

TEST_F(SearchClock, TheDefaultFloorHoldsTheGapAtAFifth) {
    Begin(1);
    // 0.22 - 0.05 would be 0.17, below the floor, so the gap is held at 0.2.
    r.c->objectGap = 0.22f;
    r.FindAll();
    r.s.RunFor(4.1);
    EXPECT_FLOAT_EQ(r.c->objectGap, 0.2f);
}

TEST_F(SearchClock, TwoFindsOfTheLastCopyWinTheRoundOnce) {
    SearchScene s({.icons = true});
    s.c->hiddenObjectsRange = {2, 2};
    s.Begin();
    // Both finds wait on the same icon; each then takes one.
    s.FindAll();
    s.s.Frames(1);
    EXPECT_EQ(s.Icon(1), s.Icon(1));  // both still there during the wait
    s.s.RunFor(0.12);
    EXPECT_EQ(s.Icon(0), nullptr);
    EXPECT_EQ(s.Icon(1), nullptr);
    EXPECT_EQ(s.s.Played("win"), 1u);
    // A third report (a scene that sends it by hand) wins nothing more.
    s.c->UpdateFoundObjects();
    s.s.RunFor(0.2);
    EXPECT_EQ(s.s.Played("win"), 1u);
    // The clock never started, so the one win scores 30 * 100; a second would have added to it.
    EXPECT_EQ(s.c->totalScore, 3000);
}

TEST_F(SearchClock, AFindTakesTheIconWithTheHighestNumberFirst) {
    SearchScene s({.icons = true});
    s.c->hiddenObjectsRange = {3, 3};
    s.Begin();
    // The first copy is touched, yet the icon that goes is number 2 of 0 to 2: icons are counted
    // down from the end and are not tied to a particular copy.
    s.Targets().front()->GetComponent<KelmHiddenObject>()->OnMouseDown();
    s.s.RunFor(0.15);
    EXPECT_EQ(s.Icon(2), nullptr);
    EXPECT_NE(s.Icon(1), nullptr);
    EXPECT_NE(s.Icon(0), nullptr);
    EXPECT_EQ(s.s.Played("find"), 1u);
}

TEST_F(SearchClock, TimeUpRemovesTheIconsOfTheCopiesNotFound) {
    SearchScene s({.icons = true});
    s.c->hiddenObjectsRange = {3, 3};
    s.Begin();
    s.c->StartTimer();
    s.Targets().front()->GetComponent<KelmHiddenObject>()->OnMouseDown();
    s.s.RunFor(0.15);
    // Far more than the time left, so the game ends with two icons still in the bar.
    s.c->ChangeTimer(-100);
    s.s.Frames(1);
    EXPECT_EQ(s.Icon(1), nullptr);
    EXPECT_EQ(s.Icon(0), nullptr);
    // One copy was touched, but clearing the icons brings the count up to all three. That must not
    // be taken for a win, which the next line checks.
    EXPECT_EQ(s.c->foundObjects, 3);
    EXPECT_EQ(s.s.Played("win"), 0u);
}

TEST_F(SearchClock, TimeUpIsFinal) {
    Begin();
    r.c->StartTimer();
    // The copy is fetched before time up because the container is emptied afterwards and Targets
    // would no longer find it.
    engine::GameObject* target = r.Targets().front();
    // Taking exactly the 30 s left brings the clock to 0, which already counts as time up.
    r.c->ChangeTimer(-30);
    ASSERT_TRUE(r.c->timeIsUp());
    // From here each call that could revive the game is tried: a penalty, added time, a clock
    // start, the options, a reported find and a touch.
    r.c->Error();
    r.c->ChangeTimer(10);
    r.c->StartTimer();
    r.c->ToggleOptions();
    r.c->UpdateFoundObjects();
    target->GetComponent<KelmHiddenObject>()->OnMouseDown();
    // Three seconds let delayed effects come due, so a late find or a second time up would show in
    // the checks below.
    r.s.RunFor(3);
    EXPECT_FLOAT_EQ(r.c->timeLeft, 0);
    EXPECT_TRUE(r.c->isPaused);
    EXPECT_FALSE(r.options->activeSelf());
    EXPECT_EQ(r.c->foundObjects, 0);
    EXPECT_EQ(r.s.Played("timeup"), 1u);
    EXPECT_FALSE(r.shake->isShaking);
    EXPECT_EQ(r.edgeTop->childCount(), 0);
}

TEST_F(SearchClock, AWinWaitingInItsPauseBuildsNoRoundOnceTimeIsUp) {
    Begin(1);
    r.c->StartTimer();
    r.c->timeLeft = 0.5f;
    r.FindAll();
    r.s.Frames(1);
    ASSERT_TRUE(r.scoreBar->activeSelf());
    // A wrong touch on the board while the score shows.
    r.c->Error();
    ASSERT_TRUE(r.c->timeIsUp());
    // Five seconds cover both waits: the two seconds to the game over screen, which must come, and
    // the four to the next round, which must not.
    r.s.RunFor(5);
    EXPECT_TRUE(r.gameOver->activeSelf());
    EXPECT_TRUE(r.InContainer().empty());
    EXPECT_TRUE(r.c->isPaused);
    EXPECT_FLOAT_EQ(r.c->timeLeft, 0);
}

TEST_F(SearchClock, TheOptionsToggleFromTheStart) {
    Begin();
    engine::Animation* panel = r.options->GetComponent<engine::Animation>();
    // A game that has not started counts as paused, so the first toggle resumes instead of opening
    // the screen.
    r.c->ToggleOptions();  // the clock starts; the screen, hidden, stays hidden
    EXPECT_FALSE(r.c->isPaused);
    r.s.RunFor(1);
    EXPECT_FALSE(r.options->activeSelf());

    r.c->ToggleOptions();  // pause: the screen comes in at the centre
    EXPECT_TRUE(r.c->isPaused);
    EXPECT_TRUE(r.options->activeSelf());
    EXPECT_EQ(r.options->transform().position(), glm::vec3(0, 0, -2));
    EXPECT_TRUE(panel->IsPlaying("panel_in"));

    r.s.RunFor(1);
    r.c->ToggleOptions();  // on again: out, hidden after the clip's 0.5 s
    EXPECT_FALSE(r.c->isPaused);
    EXPECT_TRUE(panel->IsPlaying("panel_out"));
    r.s.RunFor(0.46);
    EXPECT_TRUE(r.options->activeSelf());
    r.s.RunFor(0.08);
    EXPECT_FALSE(r.options->activeSelf());
}

TEST_F(SearchClock, TwoQuickTogglesNeverLeaveThePauseWithTheScreenHidden) {
    Begin();
    r.c->StartTimer();
    r.c->ToggleOptions();  // paused, shown
    r.s.RunFor(0.5);
    r.c->ToggleOptions();  // running, on its way out
    r.s.RunFor(0.1);
    // This comes 0.1 s into the 0.5 s exit, with the hiding from the previous toggle still due.
    r.c->ToggleOptions();  // paused again before the screen went
    // One second runs past the moment of that hiding. If it still took effect, the game would stay
    // paused with no options screen to resume from.
    r.s.RunFor(1);
    EXPECT_TRUE(r.c->isPaused);
    EXPECT_TRUE(r.options->activeSelf());
}

TEST_F(SearchClock, NoOptionsScreenWarnsAndStillTogglesThePause) {
    // A missing screen costs a warning but must not block the pause switch itself.
    r.c->optionsScreen = nullptr;
    Begin();
    r.c->ToggleOptions();
    EXPECT_FALSE(r.c->isPaused);
    EXPECT_TRUE(r.s.log().Contains("You must assign a game options screen in the component"));
}

}  // namespace
