// The dance game: beats, hits, misses, lives and the one outcome it reports.
#include <gtest/gtest.h>

#include <array>

#include "engine/ui/Image.h"
#include "flow/Lvl7scr.h"
#include "tests/support/LevelFixture.h"

namespace {

using testing_support::LevelFixture;

// Builds a level with an outcome probe and a hand-wired dance game, then lets tests move from beat
// to beat and press buttons by index.
class DanceGameTest : public ::testing::Test {
  protected:
    // All references are wired before f.Begin(), and the start time is read right after it,
    // because ToBeat counts every beat from that moment.
    void SetUp() override {
        testing_support::LevelOptions o;
        o.realGameManager = false;
        o.isTimeTrial = false;
        f.Build(o);
        engine::World& w = f.world();
        // The clips get names here so that f.Played can count hits and misses by them.
        f.level().audio->correct = {"correct"};
        f.level().audio->wrong = {"wrong"};
        engine::GameObject& canvas = w.CreateGameObject("DanceCanvas", f.level().root);
        canvas.AddComponent<engine::Canvas>();
        engine::GameObject& game = w.CreateGameObject("DanceGame", f.level().root);
        dance = game.AddComponent<flow::Lvl7scr>();
        // Image i and button i sit on the same object, so currentval can index images to find the
        // lit button.
        for (int i = 0; i < flow::Lvl7scr::kButtons; ++i) {
            engine::GameObject& b = w.CreateGameObject("Dance" + std::to_string(i), &canvas);
            images[static_cast<std::size_t>(i)] = b.AddComponent<engine::Image>();
            dance->buttons.emplace_back(b.AddComponent<engine::Button>());
        }
        // The order matters: index 0 of livesnscore shows the lives and index 1 the score.
        for (const char* name : {"Lives", "Score"})
            dance->livesnscore.emplace_back(
                w.CreateGameObject(name, &canvas).AddComponent<engine::Text>());
        dance->gamemanager = f.level().gameManagerObject;
        dance->AM = f.level().audio;
        dance->playeranimator = f.level().player->GetComponent<engine::Animator>();
        f.Begin();
        start = f.Now();
    }

    // Runs to just past the beat that comes `beat` (0 the first) after the start.
    void ToBeat(int beat) {
        // The target is worked out from the start and not from the previous call, so the extra
        // 0.01 does not add up over many beats. Calls must go forward in time.
        const double at = start + flow::Lvl7scr::kFirstBeat +
                          flow::Lvl7scr::kBeatInterval * static_cast<double>(beat);
        f.RunFor(at - f.Now() + 0.01);
    }
    void Press(int k) {
        switch (k) {
            case 0:
                dance->dance0();
                break;
            case 1:
                dance->dance1();
                break;
            case 2:
                dance->dance2();
                break;
            default:
                dance->dance3();
                break;
        }
    }
    // Any button but the lit one will do. The modulo wraps the last index to 0, so the result
    // stays a valid button.
    int Wrong() const { return (dance->currentval + 1) % flow::Lvl7scr::kButtons; }
    int LitButtons() const {
        int lit = 0;
        for (const auto* image : images)
            lit += image->color == flow::Lvl7scr::kLit ? 1 : 0;
        return lit;
    }
    testing_support::OutcomeProbe& outcome() { return *f.level().outcome; }

    LevelFixture f;
    // The raw pointers refer to objects in the fixture's world and own nothing.
    flow::Lvl7scr* dance = nullptr;
    std::array<engine::Image*, flow::Lvl7scr::kButtons> images{};
    double start = 0;
};

TEST_F(DanceGameTest, StartsDimmedWithThreeLivesAndThePlayerDancingOnLayerFive) {
    EXPECT_EQ(dance->lives, 3);
    EXPECT_EQ(dance->score, 0);
    EXPECT_FALSE(dance->canpress);
    EXPECT_EQ(LitButtons(), 0);
    for (const auto* image : images)
        EXPECT_EQ(image->color, flow::Lvl7scr::kDimmed);
    EXPECT_EQ(f.level().player->GetComponent<engine::Animator>()->CurrentState(5), "dan");
    // The labels are compared only after a frame has run, while lives and score can be read at
    // once.
    f.Frames(1);
    EXPECT_EQ(dance->livesnscore[0]->text, "3");
    EXPECT_EQ(dance->livesnscore[1]->text, "0");
    // The normal HUD stays hidden during the game, even after the start button showed it.
    f.level().hudCanvas->gameObject().SetActive(true);
    f.Frames(1);
    EXPECT_FALSE(f.level().hudCanvas->gameObject().activeSelf());
}

TEST_F(DanceGameTest, PressesBeforeTheFirstBeatOnlyDim) {
    // Stops 0.1 short of the first beat, so all the presses fall while canpress is still false.
    f.RunFor(flow::Lvl7scr::kFirstBeat - 0.1);
    for (int k = 0; k < flow::Lvl7scr::kButtons; ++k)
        Press(k);
    f.Frames(1);
    EXPECT_EQ(dance->lives, 3);
    EXPECT_EQ(dance->score, 0);
    EXPECT_EQ(LitButtons(), 0);
    // The counts are unsigned, so a sum of 0 means neither sound was played.
    EXPECT_EQ(f.Played("correct") + f.Played("wrong"), 0u);
}

TEST_F(DanceGameTest, BeatsComeAtThreeSecondsAndThenEveryFour) {
    f.RunFor(flow::Lvl7scr::kFirstBeat - 0.05);
    EXPECT_FALSE(dance->canpress);
    ToBeat(0);
    EXPECT_TRUE(dance->canpress);
    EXPECT_EQ(LitButtons(), 1);
    EXPECT_EQ(images[static_cast<std::size_t>(dance->currentval)]->color, flow::Lvl7scr::kLit);
    Press(dance->currentval);
    // ToBeat(0) ended 0.01 after the beat, so this ends 0.09 before the next one.
    f.RunFor(flow::Lvl7scr::kBeatInterval - 0.1);
    EXPECT_FALSE(dance->canpress);  // not yet the next beat
    ToBeat(1);
    EXPECT_TRUE(dance->canpress);
}

TEST_F(DanceGameTest, AnUnansweredBeatCostsOneLifeAtTheNextBeat) {
    ToBeat(0);
    // Still short of the next beat: the open beat costs nothing until its successor arrives.
    f.RunFor(3.8);
    EXPECT_EQ(dance->lives, 3);
    ToBeat(1);
    EXPECT_EQ(dance->lives, 2);
    EXPECT_EQ(f.Played("wrong"), 1u);
    EXPECT_EQ(LitButtons(), 1);
}

TEST_F(DanceGameTest, AWrongButtonCostsOneLifeAndClosesTheBeat) {
    ToBeat(0);
    const int lit = dance->currentval;
    // The press itself takes the life, closes the beat and dims the buttons; no frame runs before
    // the checks.
    Press(Wrong());
    EXPECT_EQ(dance->lives, 2);
    EXPECT_FALSE(dance->canpress);
    EXPECT_EQ(LitButtons(), 0);
    // The right button after that scores nothing, and the next beat is no second miss.
    Press(lit);
    EXPECT_EQ(dance->score, 0);
    ToBeat(1);
    // The wrong press has already answered this beat, so the next one must not charge for it
    // again: 3 - 1 = 2.
    EXPECT_EQ(dance->lives, 2);
    EXPECT_EQ(f.Played("wrong"), 1u);
    EXPECT_EQ(f.Played("correct"), 0u);
}

TEST_F(DanceGameTest, APressedBeatScoresOnceHoweverOftenItIsPressed) {
    ToBeat(0);
    Press(dance->currentval);
    // The first press closed the beat, so the second finds nothing to score and must not count as
    // a wrong button either.
    Press(dance->currentval);
    EXPECT_EQ(dance->score, 1);
    EXPECT_EQ(f.Played("correct"), 1u);
    EXPECT_EQ(dance->lives, 3);
}

TEST_F(DanceGameTest, TenHitsWinAtOneLifeAndLaterBeatsReportNothing) {
    // Two wrong presses take the lives from 3 to 1; beats 2 to 11 then give the ten hits.
    for (int beat = 0; beat < 2; ++beat) {
        ToBeat(beat);
        Press(Wrong());
    }
    EXPECT_EQ(dance->lives, 1);
    for (int beat = 2; beat < 12; ++beat) {
        ToBeat(beat);
        Press(dance->currentval);
    }
    f.Frames(1);
    EXPECT_EQ(dance->score, 10);
    EXPECT_EQ(outcome().successes, 1);
    EXPECT_EQ(outcome().fails, 0);
    EXPECT_TRUE(dance->runonce);
    // The beats go on and can cost lives, but the level hears nothing more.
    for (int beat = 12; beat < 16; ++beat)
        ToBeat(beat);
    // Beat 12 charges nothing, as beat 11 was answered. Beats 13, 14 and 15 each charge for the
    // one before, which uses up the last life.
    EXPECT_LE(dance->lives, 0);
    EXPECT_EQ(outcome().successes, 1);
    EXPECT_EQ(outcome().fails, 0);
}

TEST_F(DanceGameTest, ThreeMissesFailOnceAndTheBeatsGoOn) {
    // Beat 0 only opens. Beats 1, 2 and 3 each charge for the unanswered one before them, so lives
    // go from 3 to 0.
    for (int beat = 0; beat < 4; ++beat)
        ToBeat(beat);
    // The outcome is reported by a check made once a frame, so one more frame is needed after the
    // last life is lost.
    f.Frames(1);
    EXPECT_EQ(dance->lives, 0);
    EXPECT_EQ(outcome().fails, 1);
    for (int beat = 4; beat < 8; ++beat)
        ToBeat(beat);
    EXPECT_TRUE(dance->canpress);
    // Beats 4 to 7 take four more lives: the count is not held at 0, and the fail is still
    // reported once.
    EXPECT_EQ(dance->lives, -4);
    EXPECT_EQ(outcome().fails, 1);
    EXPECT_EQ(outcome().successes, 0);
}

TEST_F(DanceGameTest, ALastLifeLostAndATenthHitInTheNextFrameFailOnly) {
    // Score and lives are set by hand so that one more hit and one more miss decide the game.
    dance->score = 9;
    ToBeat(0);
    dance->lives = 1;
    // Unanswered: the last life goes in the next beat, after that frame's check.
    for (int i = 0; i < 400 && dance->lives > 0; ++i)
        f.Frames(1);
    ASSERT_EQ(dance->lives, 0);
    ASSERT_EQ(outcome().fails, 0);
    Press(dance->currentval);  // the next frame's input, before its check
    ASSERT_EQ(dance->score, 10);
    // This check sees no lives and ten hits at once, and the fail has to win.
    f.Frames(1);
    EXPECT_EQ(outcome().fails, 1);
    EXPECT_EQ(outcome().successes, 0);
    f.Frames(5);
    EXPECT_EQ(outcome().successes, 0);
}

}  // namespace
