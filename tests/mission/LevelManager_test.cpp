/*
 * Tests a level manager inside a small scene that the fixture builds from options. A test builds
 * the level, adjusts the scene or the manager, and then begins it; changes that the level start
 * must see have to fall between those two steps. After that it runs frames or simulated seconds
 * and reports tasks or a failure by hand. Results are read from the manager's fields, the HUD
 * texts, the played sounds, the log and the counters of the probe that replaces the game manager.
 * The later tests measure delays from the frame on which the level started.
 */
#include "mission/LevelManager.h"

#include <gtest/gtest.h>

#include "tests/support/LevelFixture.h"

namespace {

using mission::Objectives;
using mission::PlayerState;
using testing_support::Level;
using testing_support::LevelFixture;
using testing_support::LevelOptions;

// The three times differ, so ObjectiveTimer alone tells which row is loaded: 40 for the first, 60
// for the second, 20 for the third.
const std::vector<Objectives> kThreeRows = {
    {"Wake", "Get up", 40.0f, false},
    {"Cook", "Cook breakfast", 60.0f, false},
    {"Bus", "Catch the bus", 20.0f, false},
};

// Levels whose outcome is only counted: the game manager is an OutcomeProbe.
LevelOptions Probed(std::vector<Objectives> rows) {
    // The rows arrive by value, so passing kThreeRows copies the shared table and the move takes
    // that copy.
    LevelOptions o;
    o.objectives = std::move(rows);
    o.realGameManager = false;
    return o;
}

class LevelManagerTest : public ::testing::Test {
  protected:
    // Builds and begins in one step, for tests that change nothing in between. A test that moves
    // objects, sets flags or clears references before the level starts must call Build and Begin
    // itself.
    Level& Start(const LevelOptions& o) {
        Level& level = f.Build(o);
        f.Begin();
        return level;
    }
    // Counts occurrences rather than testing for presence, because the empty table test expects
    // exactly two.
    std::size_t NotFound() { return f.log().Count("No Objective Found"); }

    LevelFixture f;
};

// ---- level start -----------------------------------------------------------------------

TEST_F(LevelManagerTest, LevelStartTakesTheTableTheStoreAndTheStartPose) {
    LevelOptions o = Probed(kThreeRows);
    o.selectedLevel = 4;
    o.openLevel = 4;
    Level& L = f.Build(o);
    // Both flags must be set before Begin, since the poses are applied during the level start.
    // With the flags left alone the objects stay where they are, as the next test checks.
    L.lm->MovePlayerToTransform = true;
    L.lm->MoveVehicleToTransform = true;
    f.Begin();
    auto& lm = *L.lm;

    EXPECT_TRUE(L.player->activeSelf());
    EXPECT_EQ(lm.PlayerAnimator.Get(), L.player->GetComponent<engine::Animator>());
    // The name is "1" while the number is 4, so a manager that filled one from the other would
    // fail here.
    EXPECT_EQ(lm.LevelName, "1");
    EXPECT_EQ(lm.LevelNumber, 4);
    EXPECT_EQ(L.outcome->levelManager.Get(), &lm);

    EXPECT_EQ(lm.ObjectiveCount, 3);
    EXPECT_EQ(lm.ObjectiveCompleted, 0);
    // This count is one ahead of ObjectiveCompleted while the level runs: nothing is completed yet
    // and it already reads 1. The list value below is zero-based, so the first objective is 1 here
    // and 0 there.
    EXPECT_EQ(lm.CurrentObjectiveCount, 1);
    EXPECT_EQ(lm.ObjectiveName, "Wake");
    EXPECT_FLOAT_EQ(lm.ObjectiveTimer, 40.0f);
    EXPECT_EQ(lm.des, (std::vector<std::string>{"Get up", "Cook breakfast", "Catch the bus"}));
    EXPECT_EQ(L.objectiveList->options.size(), 3u);
    EXPECT_EQ(L.objectiveList->value(), 0);
    EXPECT_EQ(L.objectiveCaption->text, "Get up");
    // The text written at level start has no leading space and no padding. The running countdown
    // uses another format, which the countdown test compares side by side.
    EXPECT_EQ(L.timeText->text, "0 : 40");
    EXPECT_FALSE(lm.UseTimer);

    EXPECT_EQ(lm.PlayerCurrentState, PlayerState::onFoot);
    EXPECT_EQ(L.player->transform().position(), L.playerStart->position());
    EXPECT_EQ(L.car->transform().position(), L.carStart->position());
    EXPECT_EQ(L.nav->PlayerCamera.Get(), L.playerCamera->GetComponent<engine::Camera>());
    EXPECT_EQ(L.nav->PlayerController.Get(), &L.playerCamera->transform());
    EXPECT_EQ(NotFound(), 0u);
}

TEST_F(LevelManagerTest, PosesStayWhereTheSceneHasThemUnlessAsked) {
    Level& L = f.Build(Probed(kThreeRows));
    // Gives both objects positions of their own, so that a move to a start pose would show up in
    // the comparisons after Begin.
    L.player->transform().setPosition({-3, 0, 0});
    L.car->transform().setPosition({-6, 0, 0});
    f.Begin();
    EXPECT_EQ(L.player->transform().position(), glm::vec3(-3, 0, 0));
    EXPECT_EQ(L.car->transform().position(), glm::vec3(-6, 0, 0));
}

// Checkpoints copy the player's animator when they start; they may come earlier in the
// scene than the level manager.
class AnimatorCopier : public engine::Behaviour {
  public:
    engine::Ref<mission::LevelManager> lm;
    engine::Ref<engine::Animator> copied;
    // Copies the reference once, at its own start. If the manager filled in PlayerAnimator later
    // than this, the copy would stay null, and that is what the test below detects.
    void Start() override { copied = lm->PlayerAnimator; }
};

TEST_F(LevelManagerTest, StartsBeforeComponentsCreatedBeforeIt) {
    AnimatorCopier* copier = nullptr;
    LevelOptions o = Probed(kThreeRows);
    // The hook runs during Build and creates the copier ahead of the level manager. The manager
    // does not exist yet at that point, so the copier's reference to it is set after Build
    // returns. The lambda writes to the local pointer by reference, so that pointer has to outlive
    // the Build call.
    o.onRootMade = [&](engine::GameObject& root) {
        copier = f.world().CreateGameObject("Checkpoint", &root).AddComponent<AnimatorCopier>();
    };
    Level& L = f.Build(o);
    copier->lm = L.lm;
    f.Begin();
    EXPECT_NE(copier->copied.Get(), nullptr);
}

TEST_F(LevelManagerTest, AStartInTheCarMovesTheCarAndSeatsThePlayerBeforeTheFirstObjective) {
    LevelOptions o = Probed(kThreeRows);
    o.startState = PlayerState::onRide;
    // Seating the player needs the car's entry component. The next test leaves this option out and
    // gets a logged null reference instead.
    o.carKit = true;
    Level& L = f.Build(o);
    L.lm->MovePlayerToTransform = true;
    L.lm->MoveVehicleToTransform = true;
    f.Begin();

    // The car takes the player's start pose, not its own.
    EXPECT_EQ(L.car->transform().position(), L.playerStart->position());
    EXPECT_EQ(L.car->transform().rotation(), L.playerStart->rotation());
    EXPECT_EQ(L.player->parent(), L.car);
    EXPECT_FALSE(L.player->activeSelf());
    EXPECT_EQ(L.lm->PlayerCurrentState, PlayerState::onRide);
    EXPECT_EQ(L.nav->PlayerCamera.Get(), L.carCamera->GetComponent<engine::Camera>());
    // The car's "SitInCar" report came before objective 0 was loaded.
    EXPECT_EQ(L.lm->ObjectiveName, "Wake");
    // A report that arrives before any objective is loaded matches nothing, so it must not use up
    // the first objective.
    EXPECT_EQ(L.lm->ObjectiveCompleted, 0);
}

TEST_F(LevelManagerTest, AStartInTheCarWithoutTheEntryComponentIsANullReference) {
    LevelOptions o = Probed(kThreeRows);
    o.startState = PlayerState::onRide;
    Level& L = f.Build(o);
    f.Begin();
    // The exception does not escape Begin. It ends up in the log, so the test can go on to check
    // the state the failed start left behind, which is still onFoot.
    EXPECT_TRUE(f.log().Contains("NullReferenceException"));
    EXPECT_TRUE(f.log().Contains("PlayerCarEntry"));
    EXPECT_EQ(L.lm->PlayerCurrentState, PlayerState::onFoot);
}

TEST_F(LevelManagerTest, AnEmptyTableLogsTwiceAndCanNeverBeCompleted) {
    Level& L = Start(Probed({}));
    EXPECT_EQ(NotFound(), 2u);
    EXPECT_EQ(L.lm->ObjectiveName, "");
    EXPECT_EQ(L.lm->ObjectiveCount, 0);
    EXPECT_TRUE(L.objectiveList->options.empty());
    // Each of the three reports is counted, against an ObjectiveCount of 0, and no success follows
    // from any of them.
    for (int i = 0; i < 3; ++i)
        L.lm->TaskCompleted("");
    EXPECT_EQ(L.outcome->successes, 0);
    EXPECT_EQ(L.lm->ObjectiveCompleted, 3);
}

// ---- the countdown ---------------------------------------------------------------------

TEST_F(LevelManagerTest, CountdownTextsAtLevelStartAndOnTheFirstRunningFrame) {
    struct Case {
        float seconds;
        const char* atStart;
        const char* running;  // after one frame of 0.02 s
    };
    // Fractions of a second are dropped: 125.3 gives 2 minutes and 5 seconds. The running format
    // pads the seconds to two digits but puts a fixed 0 before the minutes, so 12 minutes read "
    // 012". One frame takes off 0.02 s, which turns 600.0 into 599.98 and the text into 9 minutes
    // 59. For 3725 the 62 minutes wrap to 2, and 3724.98 shows 4 seconds.
    const Case cases[] = {
        {125.3f, "2 : 5", " 02 : 05"},
        {59.5f, "0 : 59", " 00 : 59"},
        {724.9f, "12 : 4", " 012 : 04"},
        {630.5f, "10 : 30", " 010 : 30"},
        // Whole hours fall to the modulo on the minutes.
        {3725.0f, "2 : 5", " 02 : 04"},
        {9.4f, "0 : 9", " 00 : 09"},
        {600.0f, "10 : 0", " 09 : 59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Each row gets a fresh level, so no timer, text or count carries over from the row
        // before.
        LevelFixture level;
        Level& L = level.Build(Probed({{"Cook", "Cook dinner", c.seconds, false}}));
        level.Begin();
        EXPECT_EQ(L.timeText->text, c.atStart);
        // The timer is off after the start, so the start text has to be read before this line; the
        // next frame replaces it.
        L.lm->UseTimer = true;
        level.Frames(1);
        EXPECT_EQ(L.timeText->text, c.running);
    }
}

TEST_F(LevelManagerTest, TheCountdownStandsStillWhileTheTimerIsOff) {
    Level& L = Start(Probed(kThreeRows));
    f.RunFor(5);
    EXPECT_FLOAT_EQ(L.lm->ObjectiveTimer, 40.0f);
    EXPECT_EQ(L.timeText->text, "0 : 40");
}

TEST_F(LevelManagerTest, EachObjectiveHasItsOwnCountdown) {
    Level& L = Start(Probed(kThreeRows));
    L.lm->UseTimer = true;
    // About 30 s of the first objective are left when it is completed. The new timer must read
    // exactly 60, with nothing carried over, and no frame runs between the report and the check.
    f.RunFor(10);
    L.lm->TaskCompleted("Wake");
    EXPECT_FLOAT_EQ(L.lm->ObjectiveTimer, 60.0f);
}

TEST_F(LevelManagerTest, FailureRoutes) {
    struct Case {
        const char* what;
        float time;
        int completedFirst;  // objectives reported before the failure
        bool viaFailed;      // Failed() after 1 s; else the countdown runs out
        double runFor;
        const char* text;
        // With the probe in place the lose sound belongs to the Failed() route: those rows expect
        // one clip, the rows that run out of time expect none.
        std::size_t loseClips;
    };
    const Case cases[] = {
        {"countdown reaches zero", 3.0f, 0, false, 3.2, " 00 : 00", 0},
        {"countdown of the second objective", 3.0f, 1, false, 3.2, " 00 : 00", 0},
        // A row with no time fails at the first running frame.
        {"row without time", 0.0f, 0, false, 0.02, " 00 : 00", 0},
        {"Failed during the countdown", 30.0f, 0, true, 0.5, " 00 : 29", 1},
        {"Failed on the second objective", 30.0f, 1, true, 0.5, " 00 : 29", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelFixture level;
        Level& L = level.Build(Probed({{"A", "a", c.time, false}, {"B", "b", c.time, false}}));
        level.Begin();
        // Moves on to the second row, which has the same time as the first, so the expected texts
        // hold for either objective.
        if (c.completedFirst) L.lm->TaskCompleted("A");
        L.lm->UseTimer = true;
        if (c.viaFailed) {
            // Half a second off 30 leaves 29.5, which the HUD shows as 29.
            level.RunFor(c.runFor);
            L.lm->Failed();
        } else {
            // Splits the run around the deadline: 2.9 s must not fail a 3 s countdown, and the
            // next 0.3 s must. For the row without time the first span is negative, -0.28 s, and
            // the check after it relies on no frame running.
            level.RunFor(c.runFor - 0.3);
            EXPECT_EQ(L.outcome->fails, 0) << "too early";
            level.RunFor(0.3);
        }
        EXPECT_FALSE(L.lm->UseTimer);
        EXPECT_EQ(L.outcome->fails, 1);
        // A failure takes the count back by one. On the first objective it goes from 1 to 0, on
        // the second from 2 to 1, which equals the number of completed objectives.
        EXPECT_EQ(L.lm->CurrentObjectiveCount, c.completedFirst);
        EXPECT_EQ(L.timeText->text, c.text);
        EXPECT_EQ(level.Played(LevelFixture::kLose), c.loseClips);
        // Stopped: nothing more happens.
        level.RunFor(2);
        EXPECT_EQ(L.outcome->fails, 1);
        EXPECT_EQ(L.timeText->text, c.text);
    }
}

// ---- reporting tasks -------------------------------------------------------------------

TEST_F(LevelManagerTest, ReportsCountOnlyForTheCurrentObjective) {
    struct Case {
        const char* what;
        std::vector<Objectives> rows;
        std::vector<std::string> reports;
        int completed;
        const char* current;
        int listValue;
    };
    // A report is compared with the name of the current objective at that moment. With rows A, B,
    // C the second "A" meets B and is ignored; with rows A, A, B it meets the second A and counts,
    // leaving B current.
    const Case cases[] = {
        {"same name twice, next differs",
         {{"A", "a", 0, false}, {"B", "b", 0, false}, {"C", "c", 0, false}},
         {"A", "A"},
         1,
         "B",
         1},
        {"next objective has the same name",
         {{"A", "a", 0, false}, {"A", "a again", 0, false}, {"B", "b", 0, false}},
         {"A", "A"},
         2,
         "B",
         2},
        {"out of order", {{"A", "a", 0, false}, {"B", "b", 0, false}}, {"B"}, 0, "A", 0},
        {"case differs", {{"Cook", "c", 0, false}, {"B", "b", 0, false}}, {"cook"}, 0, "Cook", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelFixture level;
        Level& L = level.Build(Probed(c.rows));
        level.Begin();
        for (const auto& r : c.reports)
            L.lm->TaskCompleted(r);
        EXPECT_EQ(L.lm->ObjectiveCompleted, c.completed);
        EXPECT_EQ(L.lm->ObjectiveName, c.current);
        EXPECT_EQ(L.lm->CurrentObjectiveCount, c.completed + 1);
        EXPECT_EQ(L.objectiveList->value(), c.listValue);
        EXPECT_EQ(L.objectiveCaption->text,
                  L.table->objectives[static_cast<std::size_t>(c.listValue)].ObjectiveDescription);
        // The task sound plays once for each report that counted, so ignored reports must stay
        // silent.
        EXPECT_EQ(level.Played(LevelFixture::kTask), static_cast<std::size_t>(c.completed));
        EXPECT_EQ(L.outcome->successes, 0);
        EXPECT_FALSE(L.eventCamera->activeSelf());
    }
}

TEST_F(LevelManagerTest, TheLastReportCompletesTheLevel) {
    struct Case {
        const char* what;
        std::vector<Objectives> rows;
    };
    const Case cases[] = {
        {"one objective", {{"Cook", "Cook dinner", 30, false}}},
        {"three objectives", kThreeRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelFixture level;
        Level& L = level.Build(Probed(c.rows));
        level.Begin();
        L.lm->UseTimer = true;
        // The reports follow the table's order, because a name that is not the current objective's
        // is ignored and the level would not finish.
        for (const auto& row : c.rows)
            L.lm->TaskCompleted(row.ObjectiveName);
        EXPECT_FALSE(L.lm->UseTimer);
        EXPECT_TRUE(L.eventCamera->activeSelf());
        EXPECT_EQ(L.outcome->successes, 1);
        EXPECT_EQ(L.outcome->fails, 0);
        EXPECT_EQ(level.Played(LevelFixture::kWin), 1u);
        // The final report plays the win sound in place of the task sound: three objectives give
        // two task sounds and one win.
        EXPECT_EQ(level.Played(LevelFixture::kTask), c.rows.size() - 1);
        // The list stays on the last objective.
        EXPECT_EQ(L.objectiveList->value(), static_cast<int>(c.rows.size()) - 1);
    }
}

TEST_F(LevelManagerTest, AMissingEventCameraAbandonsTheRestOfTheSuccess) {
    Level& L = Start(Probed({{"Cook", "Cook dinner", 30, false}}));
    L.lm->UseTimer = true;
    L.lm->EventCamera = nullptr;
    // The call goes through the world instead of directly to the manager, and the exception it
    // raises is then found in the log.
    f.world().CallOperation(*L.lm, "TaskCompleted", std::string("Cook"));
    EXPECT_TRUE(f.log().Contains("NullReferenceException"));
    // Shows how far the success got: the timer was already stopped when the missing camera raised
    // the error, while the outcome and the win sound come after that point.
    EXPECT_FALSE(L.lm->UseTimer);
    EXPECT_EQ(L.outcome->successes, 0);
    EXPECT_EQ(f.Played(LevelFixture::kWin), 0u);
}

// ---- the level-start sequences ---------------------------------------------------------

class LevelStartSequenceTest : public LevelManagerTest {
  protected:
    // Runs until `at` seconds after the level's start frame.
    void RunUntil(double at) { f.RunFor(start_ + at - f.Now()); }
    // Must be called before RunUntil and the two visibility helpers, which depend on the start
    // time and the level pointer stored here. The time is taken after the fixture's own Begin, so
    // delays count from the start frame.
    void Begin(Level& L) {
        level_ = &L;
        f.Begin();
        start_ = f.Now();
    }
    bool DescriptionShown() { return level_->description->gameObject().activeSelf(); }
    bool StartButtonShown() { return level_->startOK->gameObject().activeSelf(); }

    double start_ = 0;
    Level* level_ = nullptr;
};

TEST_F(LevelStartSequenceTest, WithoutCutsceneDescriptionAtOneSecondStartButtonAtSix) {
    Level& L = f.Build(Probed(kThreeRows));
    Begin(L);
    // Each delay is checked 0.02 s before and after its due time, so an event that comes more than
    // about a frame early or late fails the test.
    RunUntil(0.98);
    EXPECT_FALSE(DescriptionShown());
    RunUntil(1.02);
    EXPECT_TRUE(DescriptionShown());
    EXPECT_EQ(L.description->text, "Make dinner for the family");
    EXPECT_TRUE(L.popCanvas->enabled());
    RunUntil(5.98);
    EXPECT_FALSE(StartButtonShown());
    RunUntil(6.02);
    EXPECT_TRUE(StartButtonShown());
    EXPECT_FALSE(DescriptionShown());
    EXPECT_FALSE(f.log().Contains("inCutscene"));
}

TEST_F(LevelStartSequenceTest, AnUnskippableCutsceneRunsItsTimeAndHalfASecond) {
    LevelOptions o = Probed(kThreeRows);
    o.useCutscene = true;
    // The later times follow from this value: the cutscene ends at 4 + 0.5 = 4.5 s, the
    // description appears one second later at 5.5 s, and the start button five seconds after that
    // at 10.5 s.
    o.cutsceneTime = 4;
    Level& L = f.Build(o);
    // Switched on beforehand, so that finding it hidden after Begin proves the level start hid it.
    L.startOK->gameObject().SetActive(true);
    Begin(L);
    EXPECT_TRUE(f.log().Contains("inCutscene"));
    EXPECT_TRUE(L.cutsceneCamera->activeSelf());
    EXPECT_FALSE(L.skip->gameObject().activeSelf());
    EXPECT_FALSE(StartButtonShown());
    EXPECT_FALSE(L.hudCanvas->enabled());

    // The screen, revealed by the HUD at level start, begins to cover at 4 s.
    RunUntil(3.98);
    EXPECT_EQ(L.sceneFader->coverage(), 0.0f);
    RunUntil(4.48);
    EXPECT_GT(L.sceneFader->coverage(), 0.0f);
    EXPECT_TRUE(L.cutsceneCamera->activeSelf());
    // The click sound marks the end of the cutscene, so its count tells whether the end has run
    // and how often.
    EXPECT_EQ(f.Played(LevelFixture::kClick), 0u);
    RunUntil(4.52);
    EXPECT_FALSE(L.cutsceneCamera->activeSelf());
    EXPECT_EQ(f.Played(LevelFixture::kClick), 1u);
    RunUntil(5.48);
    EXPECT_FALSE(DescriptionShown());
    RunUntil(5.52);
    EXPECT_TRUE(DescriptionShown());
    RunUntil(10.48);
    EXPECT_FALSE(StartButtonShown());
    RunUntil(10.52);
    EXPECT_TRUE(StartButtonShown());
}

TEST_F(LevelStartSequenceTest, SkippingACutsceneEndsItOnce) {
    LevelOptions o = Probed(kThreeRows);
    o.useCutscene = true;
    o.cutsceneTime = 10;
    o.skippable = true;
    Level& L = f.Build(o);
    Begin(L);
    EXPECT_TRUE(L.skip->gameObject().activeSelf());

    RunUntil(3);
    L.skip->Press();
    EXPECT_EQ(f.Played(LevelFixture::kClick), 1u);
    EXPECT_FALSE(L.cutsceneCamera->activeSelf());
    EXPECT_FALSE(L.skip->gameObject().activeSelf());
    // Uses the time actually reached instead of the requested 3 s, since the clock moves in whole
    // frames. The description and the start button are due 1 s and 6 s after the skip, not after
    // the time the cutscene would have ended.
    const double skipped = f.Now() - start_;
    RunUntil(skipped + 0.98);
    EXPECT_FALSE(DescriptionShown());
    RunUntil(skipped + 1.02);
    EXPECT_TRUE(DescriptionShown());
    RunUntil(skipped + 6.02);
    EXPECT_TRUE(StartButtonShown());
    // The stopped cutscene does not end a second time at 10.5 s.
    RunUntil(12);
    // A second ending would raise this count to 2.
    EXPECT_EQ(f.Played(LevelFixture::kClick), 1u);
    EXPECT_TRUE(StartButtonShown());
}

TEST_F(LevelStartSequenceTest, ACutsceneWithoutItsCameraNeverOffersTheStartButton) {
    LevelOptions o = Probed(kThreeRows);
    o.useCutscene = true;
    Level& L = f.Build(o);
    // Cleared after Build and before Begin, so the cutscene meets the missing camera as it starts.
    // The error comes before the "inCutscene" message, which therefore stays out of the log.
    L.lm->LevelStartCutsceneCamera = nullptr;
    Begin(L);
    EXPECT_TRUE(f.log().Contains("NullReferenceException"));
    EXPECT_FALSE(f.log().Contains("inCutscene"));
    // The rest of the level start still ran.
    EXPECT_EQ(L.timeText->text, "0 : 40");
    // Well past the six seconds at which the start button appears without a cutscene, so a
    // sequence that was merely late would be noticed.
    RunUntil(15);
    EXPECT_FALSE(StartButtonShown());
    EXPECT_FALSE(DescriptionShown());
}

}  // namespace
