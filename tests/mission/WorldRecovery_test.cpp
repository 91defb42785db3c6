// Putting the car or the player back when it leaves the world or the car lies on its roof:
// behind the fader, at the last place it stood safely, with the level going on; and no
// recovery for a car that is only airborne over a bump.
#include "mission/WorldRecovery.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/mission/CarRig.h"

namespace car_tests {
namespace {

using physics_test::AddBox;
using physics_test::Box;
using physics_test::Place;

// The car kit's level on a 60 m square of ground (x and z within ±30) with a fence whose
// outer faces stand at ±25.5; the car under gravity at the middle, the player seated.
class FencedRig : public CarRig {
  public:
    // Without sides the fence is an empty object.
    Level& StartFenced(bool sides = true) {
        Level& L = Build();
        engine::World& w = f.world();
        Box(w, "Ground", {0, -0.5f, 0}, {60, 1, 60});
        engine::GameObject& fence = w.CreateGameObject("Fence");
        struct Side {
            const char* name;
            glm::vec3 at, size;
        };
        for (const Side& s :
             {Side{"North", {0, 1, 25}, {50, 2, 1}}, Side{"South", {0, 1, -25}, {50, 2, 1}},
              Side{"East", {25, 1, 0}, {1, 2, 50}}, Side{"West", {-25, 1, 0}, {1, 2, 50}}}) {
            if (!sides) break;
            engine::GameObject& side = Place(w, s.name, s.at, &fence);
            side.SetActive(false);
            AddBox(side, s.size);
            side.SetActive(true);
        }
        L.carBody->useGravity = true;
        L.car->transform().setPosition({0, 1, 0});
        recovery = w.CreateGameObject("Recovery", L.root).AddComponent<mission::WorldRecovery>();
        recovery->levelManager = L.lm;
        recovery->bounds = &fence;
        Begin();
        Seat();
        // Settled on its wheels: a safe place.
        f.RunFor(1.0);
        return L;
    }
    void Drive(float throttle) { f.world().input().SetAxis("Vertical", throttle); }
    engine::SquaredScreenFader& Fader() { return *f.level().sceneFader; }
    // Runs until the log tells of a recovery; the seconds it took, or -1 past `limit`.
    // The screen must be covered in the frame the body moves.
    double UntilRecovered(double limit) {
        const std::size_t before = f.log().Count("Recovered ");
        for (double t = 0; t < limit; t += 0.02) {
            f.Frames(1);
            if (f.log().Count("Recovered ") > before) {
                EXPECT_GE(Fader().coverage(), 1.0f);
                return t;
            }
        }
        return -1;
    }
    static void ExpectAt(const engine::Transform& t, const glm::vec3& p, float tolerance) {
        EXPECT_NEAR(t.position().x, p.x, tolerance);
        EXPECT_NEAR(t.position().y, p.y, tolerance);
        EXPECT_NEAR(t.position().z, p.z, tolerance);
    }

    mission::WorldRecovery* recovery = nullptr;
};

class WorldRecoveryTest : public ::testing::Test, public FencedRig {};

TEST(CarRecoveryTest, TheCarIsPutBackBehindTheFaderAndTheLevelGoesOn) {
    struct Case {
        const char* what;
        glm::vec3 at;
        // Degrees about the car's own forward axis: 180 lands it on its roof.
        float roll;
        // The least time before it is put back.
        double earliest;
    };
    const Case cases[] = {
        {"fell below the ground", {0, -1.6f, 0}, 0.0f, 0.3},
        {"got past the bounds", {27, 1, 0}, 0.0f, 0.0},
        {"came down on its roof", {0, 2.5f, 0}, 180.0f, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FencedRig r;
        testing_support::LevelFixture& f = r.f;
        Level& L = r.StartFenced();
        ASSERT_TRUE(r.Seated());
        ASSERT_TRUE(L.carController->grounded());
        const glm::vec3 safe = L.car->transform().position();
        const glm::quat heading = L.car->transform().rotation();
        L.lm->UseTimer = true;
        const float timer = L.lm->ObjectiveTimer;
        const std::string objective = L.lm->ObjectiveName;
        const int completed = L.lm->ObjectiveCompleted;
        const double began = f.Now();

        L.car->transform().SetPositionAndRotation(
            c.at, heading * glm::angleAxis(glm::radians(c.roll), glm::vec3(0, 0, 1)));
        const double t = r.UntilRecovered(6.0);
        ASSERT_GE(t, 0.0);
        EXPECT_GE(t, c.earliest);
        EXPECT_LT(t, c.earliest + 1.5);
        EXPECT_TRUE(f.log().Contains("Recovered Car to ("));
        FencedRig::ExpectAt(L.car->transform(), safe, 0.01f);
        EXPECT_GT(L.car->transform().up().y, 0.99f);
        EXPECT_LT(glm::length(L.carBody->velocity()), 0.01f);
        EXPECT_LT(glm::length(L.carBody->angularVelocity()), 0.01f);

        // The screen comes back, and everything else is as it was.
        f.RunFor(0.6);
        EXPECT_EQ(r.Fader().coverage(), 0.0f);
        EXPECT_FALSE(r.Fader().busy());
        EXPECT_TRUE(r.Seated());
        EXPECT_TRUE(L.carEntry->isPlayerIn);
        EXPECT_TRUE(L.carController->canControl);
        EXPECT_EQ(L.lm->ObjectiveName, objective);
        EXPECT_EQ(L.lm->ObjectiveCompleted, completed);
        EXPECT_NEAR(L.lm->ObjectiveTimer, timer - (f.Now() - began), 0.1);
        EXPECT_EQ(L.outcome->successes + L.outcome->fails, 0);
        EXPECT_TRUE(L.carController->grounded());
        // Once, not again and again.
        f.RunFor(1.0);
        EXPECT_EQ(f.log().Count("Recovered Car"), 1);
        FencedRig::ExpectAt(L.car->transform(), safe, 0.05f);

        // It drives on.
        r.Drive(1);
        f.RunFor(1.0);
        EXPECT_GT(L.carController->forwardSpeed(), 2.0f);
    }
}

TEST_F(WorldRecoveryTest, TheSafePlaceIsWhereItLastStoodOrWentSlowly) {
    Level& L = StartFenced();
    const float z0 = L.car->transform().position().z;
    // Full throttle north: only the first slow metres count as safe.
    Drive(1);
    f.RunFor(2.5);
    Drive(0);
    ASSERT_GT(L.car->transform().position().z, z0 + 10.0f);
    L.car->transform().setPosition({0, -8, 0});
    ASSERT_GE(UntilRecovered(2.0), 0.0);
    EXPECT_LT(L.car->transform().position().z, z0 + 3.0f);
    EXPECT_GT(L.car->transform().position().z, z0 + 0.5f);
    // Parked somewhere else, it comes back there.
    f.RunFor(1.0);
    L.car->transform().setPosition({-10, 1, 10});
    f.RunFor(1.5);
    ASSERT_TRUE(L.carController->grounded());
    const glm::vec3 parked = L.car->transform().position();
    L.car->transform().setPosition({-27, 1, 10});
    ASSERT_GE(UntilRecovered(2.0), 0.0);
    ExpectAt(L.car->transform(), parked, 0.01f);
}

TEST_F(WorldRecoveryTest, ThePlayerOnFootIsPutBackAndTheCarStays) {
    Level& L = StartFenced();
    // Out of the car, standing on the ground.
    Press(*L.getOut);
    f.RunFor(1.5);
    ASSERT_FALSE(Seated());
    ASSERT_TRUE(L.player->activeInHierarchy());
    const glm::vec3 stood = L.player->transform().position();
    const glm::vec3 car = L.car->transform().position();
    for (const glm::vec3& away : {glm::vec3(5, -10, 5), glm::vec3(5, 0, -40)}) {
        SCOPED_TRACE(testing::Message() << "at " << away.x << ", " << away.y << ", " << away.z);
        L.player->transform().setPosition(away);
        ASSERT_GE(UntilRecovered(2.0), 0.0);
        EXPECT_TRUE(f.log().Contains("Recovered Player to ("));
        ExpectAt(L.player->transform(), stood, 0.01f);
        ExpectAt(L.car->transform(), car, 0.05f);
        f.RunFor(1.0);
        EXPECT_EQ(Fader().coverage(), 0.0f);
    }
}

TEST_F(WorldRecoveryTest, AJumpOverABumpIsNoReasonToRecover) {
    Level& L = StartFenced();
    // A ramp rising 12 degrees toward +Z, its near edge sunk into the ground.
    engine::GameObject& ramp = Box(f.world(), "Ramp", {0, 0, 8}, {6, 1, 6});
    ramp.transform().setRotation(glm::angleAxis(glm::radians(-12.0f), glm::vec3(1, 0, 0)));
    L.car->transform().setPosition({0, 1, -15});
    f.RunFor(1.0);
    Drive(1);
    int airborne = 0;
    for (int i = 0; i < 200 && L.car->transform().position().z < 16.0f; ++i) {
        f.Frames(1);
        airborne += L.carController->grounded() ? 0 : 1;
        if (L.car->transform().position().z > 12.0f) Drive(0);
        ASSERT_EQ(Fader().coverage(), 0.0f);
    }
    Drive(0);
    f.RunFor(4.0);
    EXPECT_GE(airborne, 10);
    EXPECT_FALSE(f.log().Contains("Recovered "));
    EXPECT_EQ(Fader().coverage(), 0.0f);
    EXPECT_TRUE(L.carController->grounded());
    EXPECT_GT(L.car->transform().up().y, 0.99f);
}

TEST_F(WorldRecoveryTest, TheLevelsOperationsRecoverOnRequestOnceAtATime) {
    Level& L = StartFenced();
    const glm::vec3 safe = L.car->transform().position();
    L.car->transform().setPosition({5, 1, 5});
    f.world().SendMessage(recovery->gameObject(), "RecoverCar");
    f.world().SendMessage(recovery->gameObject(), "RecoverCar");
    EXPECT_TRUE(recovery->recovering());
    ASSERT_GE(UntilRecovered(2.0), 0.0);
    f.RunFor(1.0);
    EXPECT_EQ(f.log().Count("Recovered Car"), 1);
    EXPECT_NEAR(L.car->transform().position().x, safe.x, 0.05f);
    EXPECT_FALSE(recovery->recovering());
}

TEST_F(WorldRecoveryTest, BoundsWithoutCollidersLeaveOnlyFalling) {
    Level& L = StartFenced(false);
    EXPECT_TRUE(f.log().Contains("WorldRecovery: no solid box colliders under 'Fence'"));
    L.car->transform().setPosition({28, 1, 0});
    f.RunFor(1.0);
    EXPECT_FALSE(f.log().Contains("Recovered "));
    L.car->transform().setPosition({0, -8, 0});
    EXPECT_GE(UntilRecovered(2.0), 0.0);
}

}  // namespace
}  // namespace car_tests
