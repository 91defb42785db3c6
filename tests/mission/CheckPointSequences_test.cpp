// The staging kinds between objectives, in game time: dialogue, animation, fade, cutscene
// and wait, with what each does to the controls, the level's countdown and the chain.
#include <limits>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/kits/FollowCamera.h"
#include "mission/CheckPointSystem.h"
#include "mission/LevelStartCutscene.h"
#include "tests/support/CheckpointFixture.h"

namespace {

using mission::CheckPoint;
using mission::CheckPointSystem;
using testing::ElementsAre;
using testing_support::Checkpoint;
using testing_support::CheckpointFixture;
using testing_support::LevelOptions;

// Compared with what RunUntil returns, to tell an event that did not come. An infinite time also
// fails the EXPECT_NEAR checks below, since it is within a frame of no finite time.
constexpr double kNever = std::numeric_limits<double>::infinity();
// One frame of 0.02 s, with a little slack for rounding. A 5 s wait may therefore end anywhere
// from about 4.98 to 5.02 s after arrival.
constexpr double kFrame = 0.02 + 1e-6;

class CheckPointSequences : public testing::Test {
  protected:
    // CP1 of the given kind, then CP2; the player arrives at CP1 and `start` is then.
    Checkpoint& Arrive(CheckPoint kind, const std::function<void(CheckPointSystem&)>& configure,
                       LevelOptions options = CheckpointFixture::Options()) {
        // Builds, adds both checkpoints and begins before the player moves. `start` is read once
        // Enter has returned, so the times tested count from the end of the arrival.
        c.Build(options);
        // The reference is held across the next Add and returned, so the fixture must not move its
        // earlier checkpoints when one is added.
        Checkpoint& cp = c.Add("CP1", {0, 0, 0}, [&](CheckPointSystem& s) {
            s.AutoAction = true;
            s.checkPointType = kind;
            // A test may pass `{}`, and calling an empty std::function would throw. Running it
            // after the two lines above lets a test override them.
            if (configure) configure(s);
        });
        c.Add("CP2", {10, 0, 0});
        c.Begin();
        c.Enter(*c.L->player, cp);
        start = c.Now();
        return cp;
    }
    bool ControlsAway() const { return !c.L->playerControls->enabled(); }
    // Index 1 is the second checkpoint added, so CP2 must exist before this is called.
    bool NextActive() { return c.checkpoints[1].object->activeSelf(); }
    double Since(double t) const { return t - start; }

    CheckpointFixture c;
    double start = 0;
};

// Arrival alone must take the controls, show the dialogue, hide the marker and stop the timer. All
// four are checked before any further time runs, and the end of the dialogue is then timed.
TEST_F(CheckPointSequences, DialogueTakesControlsStopsTheTimerAndHidesTheMarker) {
    Checkpoint& cp = Arrive(CheckPoint::Dialogue, [this](CheckPointSystem& s) {
        s.dialogueinput = c.dialogue;
        s.dialoguetime = 5;
    });
    // The dialogue object is destroyed later in the test. A Ref turns false when that happens,
    // where a plain pointer would dangle.
    engine::Ref<engine::GameObject> dialogue = c.dialogue;
    EXPECT_TRUE(ControlsAway());
    EXPECT_TRUE(dialogue->activeSelf());
    EXPECT_FALSE(cp.marker->activeSelf()) << "hidden at once, not removed";
    EXPECT_FALSE(c.L->lm->UseTimer);

    bool dialogueInNextFrame = false;
    const double next = c.RunUntil([&] {
        // Sampled inside the condition, at the first moment CP2 is seen active, so a dialogue that
        // outlived the step is caught. If CP2 did not come, this would stay false and the timing
        // check would fail instead.
        if (NextActive()) dialogueInNextFrame = static_cast<bool>(dialogue);
        return NextActive();
    });
    EXPECT_NEAR(Since(next), 5.0, kFrame);
    EXPECT_FALSE(ControlsAway());
    EXPECT_FALSE(dialogue) << "removed in the frame the next checkpoint came";
    EXPECT_FALSE(dialogueInNextFrame);
}

TEST_F(CheckPointSequences, DialogueResumesTheCountdownUnlessItKeepsItStopped) {
    struct Case {
        const char* what;
        bool usetimer;
        bool timedLevel;
        // Whether the countdown runs once the dialogue is over. It follows `usetimer` alone: false
        // switches the countdown on even in a level that had none, true leaves it off.
        bool runsAfter;
    };
    const Case cases[] = {
        {"untimed level, usetimer false", false, false, true},
        {"timed level, usetimer true", true, true, false},
        {"timed level, usetimer false", false, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A level for each row, because a fail counted in one row would otherwise carry over to
        // the next.
        CheckpointFixture f;
        LevelOptions options = CheckpointFixture::Options();
        options.isTimeTrial = k.timedLevel;
        // A row without time: once the countdown runs, the level fails at the next frame.
        options.objectives = {{"Cook", "Cook dinner", 0.0f, false}};
        f.Build(options);
        Checkpoint& cp = f.Add("CP1", {0, 0, 0}, [&](CheckPointSystem& s) {
            s.AutoAction = true;
            s.checkPointType = CheckPoint::Dialogue;
            s.dialogueinput = f.dialogue;
            s.dialoguetime = 1;
            s.usetimer = k.usetimer;
        });
        f.Add("CP2", {10, 0, 0});
        f.Begin();
        // Set by hand after the start, so the value the dialogue meets is the row's own, whatever
        // starting the level did to it.
        f.L->lm->UseTimer = k.timedLevel;
        f.Enter(*f.L->player, cp);
        EXPECT_FALSE(f.L->lm->UseTimer);
        const double ended = f.RunUntil([&] { return f.checkpoints[1].object->activeSelf(); });
        ASSERT_NE(ended, kNever);
        // With 0 s on the objective, a running countdown fails the level one frame later. No fail
        // here and one after the next frame places the restart at the dialogue's end.
        EXPECT_EQ(f.L->outcome->fails, 0);
        f.f.Frames(1);
        EXPECT_EQ(f.L->outcome->fails, k.runsAfter ? 1 : 0);
        // False in each row, for two reasons: either the dialogue kept the timer stopped, or the
        // level has just failed. The flag cannot tell the rows apart, which is why the fails are
        // counted.
        EXPECT_EQ(f.L->lm->UseTimer, false);
    }
}

// Two waits in a row: the blend starts after `timebeforeanim`, and the second wait is measured
// from that blend, not from arrival. With 0 and 3, the blend comes at about 0.02 s and CP2 at
// about 3.02 s.
TEST_F(CheckPointSequences, AnimationBlendsAfterTheFirstWaitAndStepsAfterTheSecond) {
    Arrive(CheckPoint::animation, [](CheckPointSystem& s) {
        s.animationname = "Wave";
        s.timebeforeanim = 0;
        s.timeafteranim = 3;
    });
    // Takes the controls away by hand, so finding them enabled together with CP2 shows that the
    // step gives them back.
    c.L->hud->onhideControl();
    engine::Animator& animator = *c.L->lm->PlayerAnimator;
    EXPECT_EQ(animator.CurrentState(5), "") << "a zero wait still waits a frame";
    const double blended = c.RunUntil([&] { return animator.CurrentState(5) == "Wave"; });
    // The tolerance would accept a blend at 0 s as well. The check before the run is what rules
    // that out.
    EXPECT_NEAR(Since(blended), 0.02, kFrame);
    // CurrentState names the new state while the blend towards it is still going on.
    EXPECT_TRUE(animator.IsInTransition(5));
    bool controlsWithNext = false;
    const double next = c.RunUntil([&] {
        if (NextActive()) controlsWithNext = !ControlsAway();
        return NextActive();
    });
    EXPECT_NEAR(next - blended, 3.0, kFrame);
    EXPECT_TRUE(controlsWithNext);
}

// The chain steps at full cover, not when the fade is over. Counting from arrival, the screen is
// covered and CP2 active at about 1 s, and the screen is clear again at about 2 s.
TEST_F(CheckPointSequences, FadeStepsTheChainWhenTheScreenIsCovered) {
    Arrive(CheckPoint::fader, {});
    engine::SquaredScreenFader& fader = *c.L->hud->fader;
    const double next = c.RunUntil([&] { return NextActive(); });
    EXPECT_NEAR(Since(next), 1.0, kFrame);
    EXPECT_NEAR(fader.coverage(), 1.0f, 1e-4f);
    const double clear = c.RunUntil([&] { return fader.coverage() <= 0.0f; });
    EXPECT_NEAR(clear - next, 1.0, kFrame);
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP2"));
}

// Arrive is not used, because the follow camera has to be in place before the level begins and the
// player has to come in by small steps. A yaw of 90 at the end can then come from the checkpoint's
// own cut.
TEST_F(CheckPointSequences, AFadeThatMovesThePlayerPutsTheCameraBehindThemUnderTheCover) {
    c.Build();
    c.Add("CP1", {0, 0, 1}, [](CheckPointSystem& s) {
        s.AutoAction = true;
        s.checkPointType = CheckPoint::fader;
        s.PostionToCheckpoint = true;  // half a metre: no jump the camera would notice
    });
    c.Add("CP2", {10, 0, 0});
    auto* follow = c.L->playerCamera->AddComponent<engine::FollowCamera>();
    follow->target = &c.L->player->transform();
    follow->easeBackRate = 0.0f;  // only a cut can turn it here
    c.Begin();
    // 1.5 m from the checkpoint's centre at z 1. The later move to z 1.5 enters the volume and
    // leaves the half metre that the snap covers.
    c.MoveTo(*c.L->player, {0, 0, 2.5f});  // just outside the volume
    const float before = follow->yaw();
    // The player faces 90 degrees from here on, and the fade is not told to change that. The
    // camera keeps its old yaw until the cut, so the two values are easy to tell apart.
    c.L->player->transform().setRotation(glm::quat(glm::radians(glm::vec3(0, 90, 0))));
    c.f.Frames(1);
    EXPECT_NEAR(follow->yaw(), before, 1e-3f) << "the camera turns only when the player turns it";
    c.MoveTo(*c.L->player, {0, 0, 1.5f});  // a step in, not a jump
    EXPECT_NEAR(follow->yaw(), before, 1e-3f);
    engine::SquaredScreenFader& fader = *c.L->hud->fader;
    c.RunUntil([&] { return NextActive(); });
    // The step happens in the frame RunUntil stops at; one more lets the camera show the result.
    c.f.Frames(1);
    EXPECT_GT(fader.coverage(), 0.9f);  // still covered when it cuts
    EXPECT_NEAR(follow->yaw(), 90.0f, 1e-3f);
}

// Gives CP1 a camera of its own as a child object, so that removing the checkpoint removes the
// camera too.
class CutsceneCheckpoint : public CheckPointSequences {
  protected:
    Checkpoint& ArriveWithCamera(int waittime, bool early) {
        c.Build();
        Checkpoint& cp = c.Add("CP1", {0, 0, 0}, [&](CheckPointSystem& s) {
            s.AutoAction = true;
            s.checkPointType = CheckPoint::Cutscene;
            s.waittime = waittime;
            s.activateearly = early;
        });
        engine::GameObject& cam = c.f.world().CreateGameObject("CutCam", cp.object.Get());
        camera = cam.AddComponent<engine::Camera>();
        mover = cam.AddComponent<mission::LevelStartCutscene>();
        // The components are switched off but their object stays active, so a test can see the
        // arrival enable each of them. The last-checkpoint test covers the other setup, with the
        // whole object inactive.
        camera->setEnabled(false);
        mover->setEnabled(false);
        mover->cutSceneType = mission::CutSceneType::lerpBwd;
        engine::GameObject& ahead = c.f.world().CreateGameObject("Ahead", &cam);
        ahead.transform().localPosition = {0, 0, 10};
        c.Add("CP2", {10, 0, 0});
        c.Begin();
        c.Enter(*c.L->player, cp);
        start = c.Now();
        return cp;
    }
    // Plain pointers into CP1's child. They must not be followed once the checkpoint is gone; a
    // test that runs that long takes a Ref first.
    engine::Camera* camera = nullptr;
    mission::LevelStartCutscene* mover = nullptr;
};

TEST_F(CutsceneCheckpoint, CameraMovesForItsTimeThenGoesWithTheCheckpoint) {
    Checkpoint& cp = ArriveWithCamera(4, false);
    engine::Ref<engine::Camera> cam = camera;
    EXPECT_TRUE(camera->enabled());
    EXPECT_TRUE(mover->enabled());
    c.f.Frames(5);
    // CP1 is at the origin and the camera was given no offset, so a z above 0 is the mover's work.
    EXPECT_GT(camera->transform().position().z, 0.0f) << "the mover runs";
    engine::Ref<engine::GameObject> object = cp.object;
    const double next = c.RunUntil([&] { return NextActive(); });
    EXPECT_NEAR(Since(next), 4.0, kFrame);
    EXPECT_FALSE(object);
    EXPECT_FALSE(cam);
}

// The 4 s of `waittime` do not hold the chain here: CP2 is active when the arrival returns, and
// the camera goes with CP1.
TEST_F(CutsceneCheckpoint, ActivateEarlyStepsAtOnceAndTheCameraGoesThatFrame) {
    // Arriving ran the frame at whose end the checkpoint went.
    Checkpoint& cp = ArriveWithCamera(4, true);
    EXPECT_TRUE(NextActive());
    EXPECT_FALSE(cp.object);
    EXPECT_EQ(c.f.world().Find("Level1/Checkpoints/CP1/CutCam", true), nullptr);
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP2"));
}

// No CP2 is added, so there is nothing to step to and CP1 stays, camera included. ArriveWithCamera
// cannot be used because it adds a second checkpoint.
TEST_F(CutsceneCheckpoint, LastCheckpointWithActivateEarlyKeepsItsCameraRunning) {
    c.Build();
    Checkpoint& cp = c.Add("CP1", {0, 0, 0}, [&](CheckPointSystem& s) {
        s.AutoAction = true;
        s.checkPointType = CheckPoint::Cutscene;
        s.waittime = 2;
        s.activateearly = true;
    });
    engine::GameObject& cam = c.f.world().CreateGameObject("CutCam", cp.object.Get());
    cam.SetActive(false);
    cam.AddComponent<engine::Camera>();
    cam.AddComponent<mission::LevelStartCutscene>();
    c.Begin();
    c.Enter(*c.L->player, cp);
    // Runs past the 2 s of `waittime`, so a removal at the end of the cutscene would show as well.
    c.f.RunFor(3.0);
    EXPECT_TRUE(cam.activeInHierarchy()) << "a camera left switched off is switched on";
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP1"));
}

TEST_F(CheckPointSequences, WaitStepsAfterItsTimeWithoutTakingTheControls) {
    Arrive(CheckPoint::waiting, [](CheckPointSystem& s) { s.waittimeval = 2.5f; });
    bool everAway = false;
    const double next = c.RunUntil([&] {
        // Latched at each check, so controls taken and given back before CP2 comes would still be
        // noticed.
        everAway = everAway || ControlsAway();
        return NextActive();
    });
    EXPECT_NEAR(Since(next), 2.5, kFrame);
    EXPECT_FALSE(everAway);
}

TEST_F(CheckPointSequences, MissingPiecesAreLoggedAndTheChainStands) {
    struct Case {
        const char* what;
        CheckPoint kind;
    };
    const Case cases[] = {
        {"cutscene without a camera mover", CheckPoint::Cutscene},
        {"dialogue without its object", CheckPoint::Dialogue},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Its own log as well as its own level, so an exception logged by one row cannot satisfy
        // the next.
        CheckpointFixture f;
        f.Build();
        Checkpoint& cp = f.Add("CP1", {0, 0, 0}, [&](CheckPointSystem& s) {
            s.AutoAction = true;
            s.checkPointType = k.kind;
            s.waittime = 1;
            s.dialoguetime = 1;
        });
        f.Add("CP2", {10, 0, 0});
        f.Begin();
        f.Enter(*f.L->player, cp);
        // Twice the 1 s waits set above, long enough for a step to show if the missing piece did
        // not stop it.
        f.f.RunFor(2.0);
        EXPECT_TRUE(f.f.log().Contains("NullReferenceException"));
        EXPECT_THAT(f.ActiveChain(), ElementsAre("CP1"));
    }
}

}  // namespace
