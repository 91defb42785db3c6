// The pilot's frame and its verdicts: tasks and the win printed as the level reports them,
// a lost level, a player who comes no nearer the goal, and the time limit.
#include "autoplay/Autopilot.h"

#include <gtest/gtest.h>

#include <sstream>

#include "autoplay/Walker.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/LevelFixture.h"

namespace {

using autoplay::Autopilot;
using testing_support::LevelFixture;
using testing_support::LevelOptions;

// Holds the stick still and says so: the skill the stuck message names.
class Holding : public autoplay::Skill {
  public:
    std::string name() const override { return "holding"; }
    bool Step(engine::World&, autoplay::Hands& hands, double) override {
        hands.Stick({0.0f, 0.0f});
        return true;
    }
    // This text is what the stuck test looks for after the player's place and the scene name.
    std::string Describe(const engine::World&) const override { return "holding still"; }
};

// Brings a level without a time trial to the point where play has begun: built, started, the start
// confirmed with StartOK and one frame run. The pilot is made later by Pilot(), so a test can add
// a checkpoint or change the limits first.
struct PilotLevel {
    PilotLevel() {
        LevelOptions o;
        o.isTimeTrial = false;
        f.Build(o);
        f.Begin();
        f.level().gm->StartOK();
        f.Frames(1);
    }
    // A marker 20 m east of the player.
    void Checkpoint() {
        engine::GameObject& cp = f.world().CreateGameObject("CP01", f.level().root);
        cp.setTag("CP");
        cp.transform().localPosition =
            f.level().player->transform().position() + glm::vec3(20, 0, 0);
        cp.AddComponent<engine::BoxCollider>()->isTrigger = true;
    }
    // A second call replaces the pilot and leaves earlier references dangling, so each test calls
    // it once and keeps what it returns.
    Autopilot& Pilot(Autopilot::Limits limits = {}) {
        pilot = std::make_unique<Autopilot>(f.world(), 1, nullptr, out, limits);
        return *pilot;
    }
    // The pilot is built from f's world and out, so it is declared last: members are destroyed in
    // reverse order, and the pilot goes before the things it was given.
    LevelFixture f;
    std::ostringstream out;
    std::unique_ptr<Autopilot> pilot;
};

TEST(AutopilotTest, PrintsEachTaskAndTheWinOnTheSuccessPopup) {
    PilotLevel p;
    Autopilot& pilot = p.Pilot();
    // 50 steps of 0.02 s bring the pilot's clock to 1.0 s, the time expected in the task line
    // below.
    for (int i = 0; i < 50; ++i)
        pilot.Step(0.02);
    p.f.level().lm->TaskCompleted("Cook");
    EXPECT_EQ(pilot.Run(0.02), Autopilot::Outcome::Won);
    EXPECT_NE(p.out.str().find("autoplay: task Cook done at 1.0 s\n"), std::string::npos)
        << p.out.str();
    EXPECT_NE(p.out.str().find("autoplay: level 1 won in "), std::string::npos) << p.out.str();
    EXPECT_EQ(pilot.failure(), "");
}

TEST(AutopilotTest, ALostLevelEndsTheRun) {
    PilotLevel p;
    Autopilot& pilot = p.Pilot();
    pilot.Step(0.02);
    // The level is lost between two steps, so the next Step has to notice it and return the
    // verdict itself.
    p.f.level().gm->onFail();
    EXPECT_EQ(pilot.Step(0.02), Autopilot::Outcome::Lost);
    EXPECT_NE(pilot.failure().find("autoplay: level 1 lost at "), std::string::npos)
        << pilot.failure();
}

// With a limit of 3 s, the player stands for 2 s, is moved 1 m nearer (20 m to 19 m), then stands
// for 2 s more. That is 4 s in all but only 2 s since the last gain, so the pilot still plays.
// Another 1.5 s makes 3.5 s without progress, and the verdict falls.
TEST(AutopilotTest, StuckWhenThePlayerComesNoNearerTheGoal) {
    PilotLevel p;
    p.Checkpoint();
    Autopilot::Limits limits;
    limits.stuckAfter = 3.0;
    Autopilot& pilot = p.Pilot(limits);
    pilot.Add(std::make_unique<Holding>());
    auto stepFor = [&](double seconds) {
        // 2.0 s gives 100 steps. The loop leaves early once there is a verdict, so the outcome
        // read afterwards is the first one reached.
        for (int i = 0; i < static_cast<int>(seconds / 0.02); ++i)
            if (pilot.Step(0.02) != Autopilot::Outcome::Playing) return;
    };
    stepFor(2.0);
    // A step nearer the goal starts the stretch again.
    p.f.level().player->transform().Translate({1.0f, 0.0f, 0.0f});
    stepFor(2.0);
    EXPECT_EQ(pilot.outcome(), Autopilot::Outcome::Playing);
    stepFor(1.5);
    ASSERT_EQ(pilot.outcome(), Autopilot::Outcome::Stuck);
    // rfind from position 0 can match only at the very start, so this checks that the message
    // begins with the text.
    EXPECT_EQ(pilot.failure().rfind("autoplay: stuck at (", 0), 0u) << pilot.failure();
    EXPECT_NE(pilot.failure().find(") in Level1: holding still"), std::string::npos)
        << pilot.failure();
}

// No skill is added, so the message falls back to the goal. Its place, (20.0, 0.0, 0.0), is the
// marker 20 m east of a player standing at the origin. The player does not move here either, but
// the 2 s limit is reached before a stuck verdict.
TEST(AutopilotTest, WithNoSkillToSayTheGoalIsNamedAndTheTimeLimitEndsTheRun) {
    PilotLevel p;
    p.Checkpoint();
    Autopilot::Limits limits;
    limits.timeLimit = 2.0;
    EXPECT_EQ(p.Pilot(limits).Run(0.02), Autopilot::Outcome::TimedOut);
    EXPECT_NE(p.pilot->failure().find("not done in 2.0 s"), std::string::npos)
        << p.pilot->failure();
    EXPECT_NE(p.pilot->failure().find("the goal: CP01 (by its buttons) at (20.0, 0.0, 0.0)"), std::string::npos)
        << p.pilot->failure();
}

TEST(WalkerTest, TheStickIsReadInTheCamerasFrame) {
    struct Case {
        const char* name;
        glm::vec3 forward, right, walk;
        glm::vec2 stick;
    };
    // Stick y follows the camera's forward and x its right. With the camera facing east its right
    // is south, (0, 0, -1), so walking north is a full push left, (-1, 0). A tilted camera must
    // still give a full push: (0, -0.8, 0.6) without its height is only 0.6 long and has to be
    // scaled back to 1. Looking straight down, nothing is left of forward once the height is
    // dropped, so the world's axes are used in place of a division by zero.
    const Case cases[] = {
        {"camera north, walk north", {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 1}},
        {"camera north, walk east", {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0}},
        {"camera east, walk east", {1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1}},
        {"camera east, walk north", {1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0}},
        {"camera tilted down, its height ignored", {0, -0.8f, 0.6f}, {1, 0, 0}, {0, 0, 1}, {0, 1}},
        {"camera straight down: the world's axes", {0, -1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec2 stick = autoplay::Walker::StickFor(c.walk, c.forward, c.right);
        EXPECT_NEAR(stick.x, c.stick.x, 1e-4f);
        EXPECT_NEAR(stick.y, c.stick.y, 1e-4f);
    }
}

}  // namespace
