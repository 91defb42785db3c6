// The actions that change the level's state: the objective task kinds with their
// timelines in game time, the function call by name and the SetActive list.
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/AssetFiles.h"
#include "mission/CheckPointSystem.h"
#include "tests/support/CheckpointFixture.h"

namespace {

using mission::CheckPoint;
using mission::CheckPointSystem;
using mission::ObjectiveTaskType;
using mission::Trigger;
using testing::ElementsAre;
using testing_support::Checkpoint;
using testing_support::CheckpointFixture;

// Stands for a condition that did not come true. It equals itself, so EXPECT_EQ can ask for it,
// and it fails an EXPECT_NEAR against any finite time.
constexpr double kNever = std::numeric_limits<double>::infinity();
// One frame at the fixture's 0.02 s.
constexpr double kFrame = 0.02 + 1e-6;

// Runs frame by frame and notes when (seconds after `start`) each condition first held.
class Timeline {
  public:
    // Keeps a reference to the fixture, which must outlive the timeline. Pass the time read before
    // the action to have delays count from the action itself.
    Timeline(CheckpointFixture& c, double start) : c_(c), start_(start) {}
    // Names must differ, since the times are stored by name: a second watch under a used name
    // would be skipped once the first had held. A condition is not called again after it has held.
    void On(std::string name, std::function<bool()> holds) {
        watches_.push_back({std::move(name), std::move(holds)});
    }
    // Samples once now, then after every frame up to `seconds` after the start.
    void RunTo(double seconds) {
        // Catches what the triggering call did by itself, before any frame ran; without it such a
        // step would be dated a frame late.
        Sample();
        // The 1e-9 absorbs rounding in the summed frame times, so a clock at 2.4999999999 counts
        // as 2.5 and no extra frame is run.
        while (c_.Now() - start_ + 1e-9 < seconds) {
            c_.f.Frames(1);
            Sample();
        }
    }
    // Gives the first time only; a condition that held and later lapsed still returns when it
    // began.
    double At(const std::string& name) const {
        auto it = first_.find(name);
        return it == first_.end() ? kNever : it->second;
    }

  private:
    // Conditions that first hold in the same sample get the identical time, which lets tests
    // compare two steps with EXPECT_EQ. Steps closer together than a frame can't be told apart.
    void Sample() {
        for (auto& [name, holds] : watches_)
            if (!first_.count(name) && holds()) first_[name] = c_.Now() - start_;
    }
    CheckpointFixture& c_;
    double start_;
    std::vector<std::pair<std::string, std::function<bool()>>> watches_;
    std::map<std::string, double> first_;
};

// Shares one checkpoint level and the objects of a pick-up among the tests. The level stays
// unbuilt until a test or PickUp() calls Build(), so checkpoints can be configured before Begin()
// starts them.
class CheckPointObjective : public testing::Test {
  protected:
    // A pick-up at CP1 (press the button to start it) with the objects it swaps.
    Checkpoint& PickUp(float completionDelay) {
        c.Build();
        before = &c.f.world().CreateGameObject("Cup", c.L->root);
        after = &c.f.world().CreateGameObject("CupInHand", c.L->root);
        // Hidden at first, so that its appearance marks the swap.
        after->SetActive(false);
        // One object gets a distinctive rotation and the other a distinctive position, so a test
        // can tell which of them the effect takes each from.
        before->transform().setRotation(glm::quat(glm::radians(glm::vec3(0, 45, 0))));
        after->transform().setPosition({1, 2, 3});
        Checkpoint& cp = c.Add("CP1", {4, 0, 0}, [&](CheckPointSystem& s) {
            s.checkPointType = CheckPoint::ObjectiveTask;
            s.objectiveTaskType = ObjectiveTaskType::PickORPlace;
            s.ObjectiveName = "Cook";
            s.PostionToCheckpoint = true;
            s.RotationToCheckpoint = true;
            s.ActionDelay = 1.0f;
            // Decides the outcome of the sequence: the swap comes at 1.70 s, so a delay of 2 s
            // lets it happen and one of 0.5 s cuts it off.
            s.ObjectiveCompletionDelay = completionDelay;
            s.ActionAnimationName = "PickUp";
            s.BeforeActionObject = before;
            s.AfterActionObject = after;
            s.ActionParticle = {"sparkle"};
        });
        // Turned half round, so that facing as the checkpoint does requires the player to turn.
        cp.object->transform().setRotation(glm::quat(glm::radians(glm::vec3(0, 180, 0))));
        c.Add("CP2", {20, 0, 0});
        c.Begin();
        marker = cp.marker;
        return cp;
    }
    // Looks the clone up by name on each call and gives null before it appears and after it has
    // gone, so it can be polled where a stored pointer would dangle.
    engine::GameObject* Sparkle() { return c.f.world().Find("Sparkle(Clone)"); }
    void Watch(Timeline& t) {
        t.On("marker gone", [this] { return !marker; });
        // Exact equality is meant: the player is set on the checkpoint's position, not moved
        // toward it.
        t.On("placed",
             [this] { return c.L->player->transform().position() == glm::vec3(4, 0, 0); });
        t.On("rotated", [this] { return c.f.log().Contains("rotated"); });
        t.On("animation", [this] { return c.L->lm->PlayerAnimator->CurrentState(5) == "PickUp"; });
        t.On("after shown", [this] { return after->activeSelf(); });
        t.On("sparkle", [this] { return Sparkle() != nullptr; });
        t.On("before hidden", [this] { return !before->activeSelf(); });
        t.On("reported", [this] { return c.L->lm->ObjectiveCompleted == 1; });
        t.On("next", [this] { return c.checkpoints[1].object->activeSelf(); });
        // Controls that had never been taken away would hold at the first sample, so a time of 2.0
        // s also shows that they were off from the press on.
        t.On("controls back", [this] { return c.L->playerControls->enabled(); });
    }

    CheckpointFixture c;
    engine::GameObject* before = nullptr;
    engine::GameObject* after = nullptr;
    // A Ref turns empty when its object is destroyed, so it can be tested after the marker's
    // removal. The two objects above are merely switched on and off, so plain pointers do for
    // them.
    engine::Ref<engine::GameObject> marker;
};

TEST_F(CheckPointObjective, PickOrPlaceRunsItsTimeline) {
    Checkpoint& cp = PickUp(2.0f);
    c.Enter(*c.L->player, cp);
    ASSERT_TRUE(c.ActionButton().gameObject().activeSelf());
    // Read before the press, which acts within the call and without running a frame.
    const double start = c.Now();
    c.ActionButton().Press();
    Timeline t(c, start);
    Watch(t);
    t.RunTo(2.5);
    // Counts lines whose whole text is the name; a search for the word would also match longer
    // messages that contain it.
    int nameLines = 0;
    for (const auto& line : c.f.log().Lines())
        nameLines += line.text == "Player" ? 1 : 0;
    EXPECT_EQ(nameLines, 1) << "the player's name is logged as the pick-up starts";
    // The marker is allowed a frame to disappear, whereas the placement must be done when Press()
    // returns, hence its much tighter tolerance.
    EXPECT_NEAR(t.At("marker gone"), 0.0, kFrame);
    EXPECT_NEAR(t.At("placed"), 0.0, 1e-9);
    // The turn is logged at 0.35 s and the animation starts 0.35 s after that. ActionDelay of 1 s
    // then counts from the animation: 0.70 + 1.0 = 1.70 for the swap. The report does not wait for
    // this sequence; its 2 s count from the press.
    EXPECT_NEAR(t.At("rotated"), 0.35, kFrame);
    EXPECT_NEAR(t.At("animation"), 0.70, kFrame);
    EXPECT_NEAR(t.At("after shown"), 1.70, kFrame);
    EXPECT_NEAR(t.At("sparkle"), 1.70, kFrame);
    EXPECT_NEAR(t.At("before hidden"), 1.70, kFrame);
    EXPECT_NEAR(t.At("reported"), 2.0, kFrame);
    EXPECT_NEAR(t.At("next"), 2.0, kFrame);
    EXPECT_NEAR(t.At("controls back"), 2.0, kFrame);
    // The two sides of the swap in one step, and the report with the chain's step.
    EXPECT_EQ(t.At("after shown"), t.At("before hidden"));
    EXPECT_EQ(t.At("reported"), t.At("next"));
}

TEST_F(CheckPointObjective, SparkleStandsWhereTheAfterObjectIsAndGoesAfterItsEffect) {
    Checkpoint& cp = PickUp(2.0f);
    // Makes arrival start the task, so no button press is needed.
    cp.cp->AutoAction = true;
    c.Enter(*c.L->player, cp);
    const double start = c.Now();
    const double seen = c.RunUntil([&] { return Sparkle() != nullptr; });
    ASSERT_NE(seen, kNever);
    engine::GameObject* sparkle = Sparkle();
    // The position comes from the after object and the rotation from the before object.
    EXPECT_EQ(sparkle->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(glm::dot(sparkle->transform().rotation(), before->transform().rotation()), 1.0f,
                1e-6f);
    auto* effect = sparkle->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isPlaying());
    // The clone is destroyed during this wait, so `sparkle` and `effect` must not be followed
    // afterwards.
    const double gone = c.RunUntil([&] { return Sparkle() == nullptr; });
    EXPECT_NEAR(gone - seen, effect ? 1.5 : 0.0, kFrame) << "the shipped sparkle lasts 1.5 s";
    // The start is read after Enter(), when the task may already be under way, so the bound lies a
    // little under the 1.70 s of the full timeline.
    EXPECT_GT(seen - start, 1.6);
}

TEST_F(CheckPointObjective, EarlyReportEndsTheSequenceBeforeTheSwap) {
    // Half a second falls between the turn at 0.35 s and the animation at 0.70 s, so the report
    // arrives with the rest of the sequence still ahead.
    Checkpoint& cp = PickUp(0.5f);
    cp.cp->AutoAction = true;
    c.Enter(*c.L->player, cp);
    Timeline t(c, c.Now());
    Watch(t);
    // Runs well past 1.70 s, so a step that is missing was cancelled and not just late.
    t.RunTo(3.0);
    EXPECT_NEAR(t.At("reported"), 0.5, kFrame);
    EXPECT_NEAR(t.At("rotated"), 0.35, kFrame);
    EXPECT_EQ(t.At("animation"), kNever);
    EXPECT_EQ(t.At("after shown"), kNever);
    EXPECT_EQ(t.At("before hidden"), kNever);
    EXPECT_EQ(t.At("sparkle"), kNever);
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP2"));
}

TEST_F(CheckPointObjective, NoneReportsAndStepsInTheStepOfArrival) {
    c.Build();
    // The task kind is left at its default and no delay is set.
    Checkpoint& cp = c.Add("CP1", {0, 0, 0}, [](CheckPointSystem& s) {
        s.AutoAction = true;
        s.checkPointType = CheckPoint::ObjectiveTask;
        s.ObjectiveName = "Cook";
    });
    c.Add("CP2", {10, 0, 0});
    c.Begin();
    c.Enter(*c.L->player, cp);
    // No frame is run after Enter(), so the report and the chain's step must both be complete when
    // it returns.
    EXPECT_EQ(c.L->lm->ObjectiveCompleted, 1);
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP2"));
    EXPECT_FALSE(cp.marker);
}

TEST_F(CheckPointObjective, PickOrPlaceAtACarCheckpointOnlyRemovesTheMarker) {
    c.Build();
    Checkpoint& cp = c.Add("CP1", {0, 0, 0}, [](CheckPointSystem& s) {
        s.AutoAction = true;
        s.trigger = Trigger::Vehicle;
        s.checkPointType = CheckPoint::ObjectiveTask;
        s.objectiveTaskType = ObjectiveTaskType::PickORPlace;
        s.ObjectiveName = "Cook";
        s.ObjectiveCompletionDelay = 0.5f;
    });
    c.Add("CP2", {10, 0, 0});
    c.Begin();
    c.Enter(*c.L->car, cp);
    // Four times the completion delay, so a report that was only waiting would have come by now.
    c.f.RunFor(2.0);
    EXPECT_FALSE(cp.marker);
    EXPECT_EQ(c.L->lm->ObjectiveCompleted, 0);
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP1"));
    // Rules out a report still on a timer, which the count above could not show.
    EXPECT_FALSE(cp.cp->IsInvoking("TaskOK"));
}

TEST_F(CheckPointObjective, OnlyAnimationSnapsBlendsAndReportsOnItsOwnClock) {
    c.Build();
    c.Add("CP1", {2, 0, 0}, [](CheckPointSystem& s) {
        s.AutoAction = true;
        s.checkPointType = CheckPoint::ObjectiveTask;
        s.objectiveTaskType = ObjectiveTaskType::OnlyAnimation;
        s.ObjectiveName = "Cook";
        // Only the position is asked for. Rotation stays off, which is why the log must not
        // mention a turn at the end.
        s.PostionToCheckpoint = true;
        s.ActionAnimationName = "Wave";
        s.ObjectiveCompletionDelay = 1.0f;
    });
    c.Add("CP2", {10, 0, 0});
    c.Begin();
    // Stops half a unit from the checkpoint's centre, so that the snap to (2, 0, 0) can be seen.
    c.MoveTo(*c.L->player, {2.5f, 0, 0});
    const double start = c.Now();
    engine::Animator& animator = *c.L->lm->PlayerAnimator;
    EXPECT_EQ(c.L->player->transform().position(), glm::vec3(2, 0, 0));
    // The animator names the target state as current while the blend into it is still running, so
    // both checks hold together.
    EXPECT_EQ(animator.CurrentState(5), "Wave");
    EXPECT_TRUE(animator.IsInTransition(5));
    const double reported = c.RunUntil([&] { return c.L->lm->ObjectiveCompleted == 1; });
    EXPECT_NEAR(reported - start, 1.0, kFrame);
    EXPECT_FALSE(c.f.log().Contains("rotated"));
}

TEST_F(CheckPointObjective, CallAFunctionStepsTheChainThenChangesSceneLaterThatFrame) {
    c.Build();
    Checkpoint& cp = c.Add("CP1", {0, 0, 0}, [](CheckPointSystem& s) {
        s.AutoAction = true;
        s.checkPointType = CheckPoint::ObjectiveTask;
        s.objectiveTaskType = ObjectiveTaskType::CallAFunction;
        s.funcionname = "changescene";
    });
    c.Add("CP2", {10, 0, 0});
    c.Begin();
    bool nextBeforeScene = false;
    bool sceneRequested = false;
    class Probe : public engine::Behaviour {
      public:
        std::function<void()> fn;
        // LateUpdate comes after the frame's updates, when the named call has run but its scene
        // request is still pending. Looking after the frame would find the request already served.
        void LateUpdate() override { fn(); }
    };
    auto* probe = c.L->root->AddComponent<Probe>();
    // Must be set before the next frame, as calling an empty std::function throws.
    probe->fn = [&] {
        sceneRequested = c.f.world().scenes().PendingRequests() > 0;
        nextBeforeScene = c.checkpoints[1].object->activeSelf();
    };
    // Starts from the other orientation, so that Portrait at the end is a change.
    c.f.platform().SetOrientation(engine::ScreenOrientation::LandscapeLeft);
    c.Enter(*c.L->player, cp);
    EXPECT_TRUE(nextBeforeScene);
    EXPECT_TRUE(sceneRequested) << "the named call ran in the same frame";
    EXPECT_EQ(c.f.world().scenes().activeSceneName(), "select_map");
    EXPECT_EQ(c.f.platform().orientation(), engine::ScreenOrientation::Portrait);
}

TEST_F(CheckPointObjective, UnknownFunctionNameIsLoggedAndTheChainStands) {
    struct Case {
        const char* name;
        const char* why;
    };
    // Names are matched with their case: the first differs from the working "changescene" by one
    // capital letter.
    const Case cases[] = {{"changeScene", "names no operation"}, {"", "names no operation"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CheckpointFixture f;
        f.Build();
        Checkpoint& cp = f.Add("CP1", {0, 0, 0}, [&](CheckPointSystem& s) {
            s.AutoAction = true;
            s.checkPointType = CheckPoint::ObjectiveTask;
            s.objectiveTaskType = ObjectiveTaskType::CallAFunction;
            s.funcionname = k.name;
        });
        f.Add("CP2", {10, 0, 0});
        f.Begin();
        f.Enter(*f.L->player, cp);
        // A valid name acts later in the frame, so extra frames are given for a wrong call to show
        // up.
        f.f.Frames(2);
        const std::string line = std::string("funcionname \"") + k.name + "\" " + k.why;
        EXPECT_EQ(f.LogCount(line), 1u);
        // The message must also carry the checkpoint's path, so that whoever reads the log can
        // find the object with the bad name.
        EXPECT_EQ(f.LogCount("'Level1/Checkpoints/CP1'"), 1u);
        EXPECT_THAT(f.ActiveChain(), ElementsAre("CP1"));
        EXPECT_EQ(f.f.world().scenes().activeSceneName(), "1");
    }
}

TEST_F(CheckPointObjective, FunctionNameCanReportTheTask) {
    c.Build();
    Checkpoint& cp = c.Add("CP1", {0, 0, 0}, [](CheckPointSystem& s) {
        s.AutoAction = true;
        s.checkPointType = CheckPoint::ObjectiveTask;
        s.objectiveTaskType = ObjectiveTaskType::CallAFunction;
        s.funcionname = "TaskOK";
        s.ObjectiveName = "Cook";
    });
    c.Add("CP2", {10, 0, 0});
    // A third checkpoint makes a double step visible: with two, a second step would have nowhere
    // to go.
    c.Add("CP3", {20, 0, 0});
    c.Begin();
    c.Enter(*c.L->player, cp);
    EXPECT_EQ(c.L->lm->ObjectiveCompleted, 1);
    // Both steps of the chain name the same next sibling: one step in all.
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP2"));
}

TEST_F(CheckPointObjective, SetActiveAppliesEntriesInOrder) {
    c.Build();
    engine::GameObject& lamp = c.f.world().CreateGameObject("Lamp", c.L->root);
    engine::GameObject& door = c.f.world().CreateGameObject("Door", c.L->root);
    door.SetActive(false);
    Checkpoint& cp = c.Add("CP1", {0, 0, 0}, [&](CheckPointSystem& s) {
        s.AutoAction = true;
        s.checkPointType = CheckPoint::SetActive;
        // The lamp appears twice with opposite flags, so its final state depends on the order.
        // Applied in reverse, the list would leave it active.
        s.Objects = {{&lamp, true}, {&lamp, false}, {&door, true}};
    });
    c.Add("CP2", {10, 0, 0});
    c.Begin();
    c.Enter(*c.L->player, cp);
    EXPECT_FALSE(lamp.activeSelf()) << "true then false ends inactive";
    EXPECT_TRUE(door.activeSelf());
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP2"));
    EXPECT_EQ(c.L->lm->ObjectiveCompleted, 0) << "no task is reported";
}

TEST_F(CheckPointObjective, MissingReferencesAreLoggedAndStopTheChain) {
    struct Case {
        const char* what;
        std::function<void(CheckPointSystem&, engine::GameObject& lamp)> configure;
        bool lampOn;  // how far the action got
        bool advances;
    };
    const Case cases[] = {
        {"SetActive entry without object",
         [](CheckPointSystem& s, engine::GameObject& lamp) {
             s.checkPointType = CheckPoint::SetActive;
             // The empty entry sits in the middle: the first entry is applied, the second raises
             // the exception and the third is not reached, so the lamp stays on and the chain does
             // not step.
             s.Objects = {{&lamp, true}, {nullptr, true}, {&lamp, false}};
         },
         true, false},
        {"particle without the objects to place it",
         [](CheckPointSystem& s, engine::GameObject& lamp) {
             s.checkPointType = CheckPoint::ObjectiveTask;
             s.objectiveTaskType = ObjectiveTaskType::PickORPlace;
             s.ObjectiveCompletionDelay = 1.0f;
             s.ActionParticle = {"sparkle"};
             // Without an after object the effect has no position, so the swap breaks off before
             // the lamp is hidden. The report runs on its own timer and still steps the chain,
             // hence `advances` is true.
             s.BeforeActionObject = &lamp;
         },
         true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CheckpointFixture f;
        f.Build();
        engine::GameObject& lamp = f.f.world().CreateGameObject("Lamp", f.L->root);
        Checkpoint& cp = f.Add("CP1", {0, 0, 0}, [&](CheckPointSystem& s) {
            s.AutoAction = true;
            k.configure(s, lamp);
        });
        f.Add("CP2", {10, 0, 0});
        f.Begin();
        f.Enter(*f.L->player, cp);
        f.f.RunFor(1.5);
        // The exception ends up in the log and does not reach the test, so the text and how far
        // the action got are what can be checked.
        EXPECT_TRUE(f.f.log().Contains("NullReferenceException"));
        EXPECT_EQ(lamp.activeSelf(), k.lampOn);
        EXPECT_EQ(f.ActiveChain(), (std::vector<std::string>{k.advances ? "CP2" : "CP1"}));
        EXPECT_EQ(f.f.world().Find("Sparkle(Clone)"), nullptr) << "no stray effect";
    }
}

TEST_F(CheckPointObjective, TemplateWithoutAnEffectIsWarnedAndRemovedAtOnce) {
    Checkpoint& cp = PickUp(2.0f);
    // This template has a name and nothing else, so its clone has no effect whose end could remove
    // it.
    c.f.assets.Template("plain", R"({"name": "Plain"})");
    cp.cp->ActionParticle = {"plain"};
    cp.cp->AutoAction = true;
    c.Enter(*c.L->player, cp);
    // Just past the swap at 1.70 s and short of the report at 2 s.
    c.f.RunFor(1.8);
    EXPECT_TRUE(c.f.log().Contains("has no engine::ParticleSystem"));
    EXPECT_EQ(c.f.world().Find("Plain(Clone)"), nullptr);
    EXPECT_TRUE(after->activeSelf());
    EXPECT_FALSE(before->activeSelf()) << "the swap still happens";
}

TEST_F(CheckPointObjective, ActionNamesAreCheckedAgainstThePlayersController) {
    std::string error;
    auto player = engine::AssetFiles().ReadText("animators/player.json", &error);
    ASSERT_TRUE(player) << error;
    // Copies the real controller into the test's assets, so the name is checked against the states
    // the game itself has.
    c.f.assets.Write("animators/player.json", *player);
    Checkpoint& cp = PickUp(2.0f);
    engine::Animator& animator = *c.L->lm->PlayerAnimator;
    animator.controller = "player";
    // Puts layer 5 in a known state, so that finding it unchanged shows the misspelt name started
    // nothing.
    animator.Play("Empty", 5);
    cp.cp->ActionAnimationName = "Pickup";  // misspelt
    cp.cp->AutoAction = true;
    c.Enter(*c.L->player, cp);
    // Long enough for the animation step at 0.70 s, and over before the swap.
    c.f.RunFor(1.0);
    EXPECT_TRUE(c.f.log().Contains("no state \"Pickup\" on layer 5 of controller \"player\""));
    EXPECT_EQ(animator.CurrentState(5), "Empty");
}

}  // namespace
