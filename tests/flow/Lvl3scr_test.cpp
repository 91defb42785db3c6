// The quiz level's script: nothing happens before 12 seconds, then the teacher holds its
// pose, the quiz shows and the camera moves.
#include "flow/Lvl3scr.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "mission/LevelStartCutscene.h"
#include "tests/support/TestWorld.h"

namespace {

// Each object starts in the opposite of its final state: the quiz inactive, the camera's mover
// disabled, the teacher's Animator enabled. Every check after the wait therefore needs a real
// change made by the script.
TEST(Lvl3scrTest, TwelveSecondsInTheQuizShowsTheTeacherStopsAndTheCameraMoves) {
    testing_support::TestWorld w;
    engine::GameObject& quiz = w->CreateGameObject("Quiz");
    quiz.SetActive(false);
    engine::GameObject& teacher = w->CreateGameObject("Teacher");
    auto* animator = teacher.AddComponent<engine::Animator>();
    engine::GameObject& cam = w->CreateGameObject("Cam");
    auto* mover = cam.AddComponent<mission::LevelStartCutscene>();
    mover->setEnabled(false);
    auto* script = w->CreateGameObject("Script").AddComponent<flow::Lvl3scr>();
    script->quizgame = engine::Ref<engine::GameObject>(&quiz);
    script->teacher = engine::Ref<engine::GameObject>(&teacher);
    script->cam = engine::Ref<engine::GameObject>(&cam);

    // The two runs bracket the moment: 11.9 s is just short of twelve, and 0.2 s more makes 12.1,
    // so a small error in the summed frame times changes no result.
    w.RunFor(11.9);
    EXPECT_FALSE(quiz.activeSelf());
    EXPECT_TRUE(animator->enabled());
    EXPECT_FALSE(mover->enabled());
    w.RunFor(0.2);
    EXPECT_TRUE(quiz.activeSelf());
    EXPECT_FALSE(animator->enabled());
    EXPECT_TRUE(mover->enabled());
}

TEST(Lvl3scrTest, WaitsInGameTimeSoAPausedClockHoldsTheQuizBack) {
    testing_support::TestWorld w;
    engine::GameObject& quiz = w->CreateGameObject("Quiz");
    quiz.SetActive(false);
    engine::GameObject& teacher = w->CreateGameObject("Teacher");
    teacher.AddComponent<engine::Animator>();
    engine::GameObject& cam = w->CreateGameObject("Cam");
    cam.AddComponent<mission::LevelStartCutscene>();
    auto* script = w->CreateGameObject("Script").AddComponent<flow::Lvl3scr>();
    script->quizgame = engine::Ref<engine::GameObject>(&quiz);
    script->teacher = engine::Ref<engine::GameObject>(&teacher);
    script->cam = engine::Ref<engine::GameObject>(&cam);
    // At half speed a wait counted in real time would already have ended within these 1000 frames,
    // so the inactive quiz shows that scaled time is used.
    w->time().setTimeScale(0.5f);
    w.Frames(1000);  // 20 s of real time, 10 s of game time
    EXPECT_FALSE(quiz.activeSelf());
    // These frames add 5 s of real time, which is 2.5 s of game time: 12.5 s in all, past the
    // twelve.
    w.Frames(250);
    EXPECT_TRUE(quiz.activeSelf());
}

}  // namespace
