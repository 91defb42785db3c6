// A particle effect's own clock: it plays for its duration unless it loops, starts on
// waking only when asked to, and the shipped sparkle is an effect that ends.
#include <gtest/gtest.h>

#include <limits>

#include "engine/fx/ParticleSystem.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// Runs effects on a world that the tests step in fixed frames, reading isPlaying and playTime
// after each stretch. Make builds the effects whose timing is tested, while the last test takes
// its effect from the "sparkle" template and looks at the values it arrives with. An effect's
// state changes only through waking, Play, Stop or the passing of frames, so the order of those
// calls is what each test is about.
class ParticleSystemTest : public testing::Test {
  protected:
    ParticleSystem& Make(float duration, bool loop, bool playOnAwake) {
        GameObject& go = world->CreateGameObject("Fx");
        // Switched off while it is set up: the component wakes at SetActive(true), by which time
        // duration, loop and playOnAwake hold the test's values.
        go.SetActive(false);
        auto* ps = go.AddComponent<ParticleSystem>();
        ps->duration = duration;
        ps->loop = loop;
        ps->playOnAwake = playOnAwake;
        go.SetActive(true);
        return *ps;
    }
    TestWorld world;
};

TEST_F(ParticleSystemTest, PlaysForItsDurationThenStopsByItself) {
    ParticleSystem& ps = Make(0.3f, false, true);
    EXPECT_TRUE(ps.isPlaying());
    world.Frames(14);  // 0.28 s
    EXPECT_TRUE(ps.isPlaying());
    // Frame 15 brings the clock to 15 x 0.02 = 0.30 s, the whole duration.
    world.Frames(1);
    EXPECT_FALSE(ps.isPlaying()) << "ends on its exact time";
    ps.Play();
    EXPECT_TRUE(ps.isPlaying()) << "Play starts it over";
    world.Frames(15);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, LoopingEffectPlaysUntilStopped) {
    ParticleSystem& ps = Make(0.1f, true, true);
    world.Frames(50);
    EXPECT_TRUE(ps.isPlaying());
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.playTime(), 0.0);
}

TEST_F(ParticleSystemTest, WithoutPlayOnAwakeItWaitsForPlay) {
    ParticleSystem& ps = Make(1.0f, false, false);
    EXPECT_FALSE(ps.isPlaying());
    world.Frames(5);
    ps.Play();
    world.Frames(5);
    // Only the five frames after Play count, 5 x 0.02 = 0.1 s; the five before it add nothing.
    EXPECT_NEAR(ps.playTime(), 0.1, 1e-9);
}

TEST_F(ParticleSystemTest, ZeroOrNonsenseDurationsNeverPlay) {
    // NaN compares false with everything, so a plain "duration <= 0" test would not catch it.
    for (float d : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(d);
        ParticleSystem& ps = Make(d, false, true);
        EXPECT_FALSE(ps.isPlaying());
    }
}

TEST_F(ParticleSystemTest, ShippedSparkleIsAnEffectThatEnds) {
    GameObject* sparkle = world->scenes().InstantiateTemplate("sparkle");
    ASSERT_NE(sparkle, nullptr);
    auto* ps = sparkle->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->loop);
    EXPECT_GT(ps->duration, 0.0f);
    EXPECT_TRUE(ps->isPlaying());
}

}  // namespace
}  // namespace engine
