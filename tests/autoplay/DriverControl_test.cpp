// The driver's controller on a flat ground with the kit's car: it reaches a point ahead,
// round a corner and behind it, stops near the end, drives through a checkpoint's point,
// and backs out of a wall it has run into.
#include "autoplay/DriverControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoplay/Hands.h"
#include "engine/core/World.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "tests/autoplay/TestCar.h"
#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/support/TestWorld.h"

namespace {

using autoplay::DriverControl;
using physics_test::Box;
using physics_test::Place;

struct DriveCase {
    std::string name;
    std::vector<glm::vec3> path{};
    float endSpeed = 0.0f;
    // A wall's centre and size, when the case has one.
    glm::vec3 wallAt{0.0f}, wallSize{0.0f};
    // The car must stand within this of the path's end (of a point past it for a drive
    // through), within the time.
    float within = 2.0f;
    double seconds = 20.0;
    bool mustReverse = false;
};

class DriverControlTest : public testing::TestWithParam<DriveCase> {
  protected:
    void SetUp() override {
        Box(tw.world(), "Ground", {0, -0.5f, 0}, {400, 1, 400});
        if (GetParam().wallSize != glm::vec3(0.0f))
            Box(tw.world(), "Wall", GetParam().wallAt, GetParam().wallSize);
        car = &autoplay_test::AddDrivenCar(tw, {0, 0.9f, 0});
    }

    // Drives until the controller stops the car or the time is up.
    void Drive(DriverControl& control, double seconds) {
        autoplay::Hands hands(tw.world(), nullptr);
        for (double t = 0; t < seconds; t += kDt) {
            hands.BeginFrame();
            const DriverControl::State s = control.Step(*car, hands, kDt);
            hands.EndFrame();
            reversed = reversed || s == DriverControl::State::Reversing;
            if (s == DriverControl::State::Stopped) return;
            if (GetParam().endSpeed > 0.0f && control.remaining() < 0.5f)
                throughSpeed = std::max(throughSpeed, car->speed());
            tw.Frames(1, kDt);
        }
    }

    static constexpr double kDt = 0.02;
    testing_support::TestWorld tw;
    engine::VehicleController* car = nullptr;
    bool reversed = false;
    float throughSpeed = 0.0f;
};

TEST_P(DriverControlTest, ReachesTheEndAndStops) {
    const DriveCase& c = GetParam();
    DriverControl control;
    control.Follow(c.path, c.endSpeed);
    Drive(control, c.seconds);
    ASSERT_EQ(control.state(), DriverControl::State::Stopped) << "still driving";
    const glm::vec3 p = car->transform().position();
    const glm::vec3 end = c.path.back();
    EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(end.x, end.z)), c.within)
        << "stopped at " << p.x << ", " << p.z;
    EXPECT_LT(car->speed(), 0.3f);
    if (c.mustReverse) {
        EXPECT_TRUE(reversed);
    }
    if (c.endSpeed > 0.0f) {
        EXPECT_GT(throughSpeed, 0.6f * c.endSpeed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DriverControlTest,
    testing::Values(
        DriveCase{"Straight", {{0, 0, 40}}},
        DriveCase{"Long", {{0, 0, 150}}, 0.0f, {}, {}, 2.0f, 30.0},
        DriveCase{"RoundACorner", {{0, 0, 25}, {25, 0, 25}}},
        DriveCase{
            "LeftAndRight", {{0, 0, 20}, {-15, 0, 20}, {-15, 0, 45}}, 0.0f, {}, {}, 2.0f, 30.0},
        // Close behind: too near to turn round, so it backs and turns. Coming at the end
        // from the side, it stands beside it rather than circling.
        DriveCase{"Behind", {{0, 0, -8}}, 0.0f, {}, {}, 3.1f, 30.0, true},
        // A checkpoint it only has to enter: through at speed, standing a few metres past.
        DriveCase{"DriveThrough", {{0, 0, 30}}, 4.0f, {}, {}, 6.0f},
        // Nose to a wall, the target past its east end: it runs in, backs off, goes round.
        DriveCase{"OutOfAWall", {{14, 0, 8}}, 0.0f, {0, 1, 3.4f}, {24, 2, 1}, 3.1f, 40.0, true}),
    [](const testing::TestParamInfo<DriveCase>& p) { return p.param.name; });

TEST(DriverControl, WithNoPathItHoldsTheBrake) {
    testing_support::TestWorld tw;
    engine::GameObject& go = Place(tw.world(), "Car", {0, 0.9f, 0});
    auto* car = go.AddComponent<engine::VehicleController>();
    autoplay::Hands hands(tw.world(), nullptr);
    DriverControl control;
    hands.BeginFrame();
    EXPECT_EQ(control.Step(*car, hands, 0.02), DriverControl::State::Idle);
    EXPECT_TRUE(hands.braking());
    EXPECT_EQ(hands.stick(), glm::vec2(0.0f));
}

}  // namespace
