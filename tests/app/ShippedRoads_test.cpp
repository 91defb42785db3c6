// The roads of the shipped town are drivable: from the parking bay the driver reaches the
// corner shop's front, which lies against the lanes' direction, through the turn across the
// street and the turn at its south end; the school, the far side of the street by the turn
// at its north end, and into the garage.
#include <gtest/gtest.h>

#include <string>

#include "app/runner/Game.h"
#include "autoplay/Driver.h"
#include "autoplay/Hands.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/scene/SceneManager.h"
#include "world/RoadNetwork.h"

namespace {

struct Trip {
    std::string name;
    glm::vec3 to;
    // Road nodes the route must pass.
    std::vector<std::string> via;
};

class ShippedRoadsTest : public testing::TestWithParam<Trip> {};

TEST_P(ShippedRoadsTest, TheDriverGetsThere) {
    const Trip& trip = GetParam();
    runner::Game::Options options;
    options.memoryStore = true;
    options.handDrivenClock = true;
    runner::Game game(options);
    engine::World& world = game.world();
    game.store().SetInt("key", 12);  // a day that starts in the car in the parking bay
    ASSERT_TRUE(world.scenes().LoadNow("1"));
    engine::GameObject* car = world.FindWithTag("PlayerVehicle");
    ASSERT_NE(car, nullptr);
    auto* controller = car->GetComponent<engine::VehicleController>();
    for (int i = 0; i < 10; ++i)
        game.PlayFrame(0.02);
    ASSERT_TRUE(controller->canControl);

    const world::RoadNetwork* roads = world::RoadNetwork::Find(world);
    ASSERT_NE(roads, nullptr);
    const world::RoadRoute route =
        roads->Route(car->transform().position(), trip.to, car->transform().forward());
    ASSERT_TRUE(route.found);
    for (const std::string& node : trip.via)
        EXPECT_NE(std::find(route.nodes.begin(), route.nodes.end(), node), route.nodes.end())
            << node;

    autoplay::Hands hands(world, nullptr);
    autoplay::Driver driver;
    autoplay::Driver::Ask ask;
    ask.car = controller;
    ask.seated = true;
    ask.hasGoal = true;
    ask.goalName = trip.name;
    ask.goal = trip.to;
    double t = 0;
    for (; t < 120 && driver.control().state() != autoplay::DriverControl::State::Stopped;
         t += 0.02) {
        hands.BeginFrame();
        driver.Act(world, ask, hands, 0.02);
        hands.EndFrame();
        game.PlayFrame(0.02);
    }
    const glm::vec3 at = car->transform().position();
    EXPECT_LT(world::RoadNetwork::GroundDistance(at, trip.to), 4.0f)
        << "stopped at " << at.x << ", " << at.z << " after " << t
        << " s: " << driver.Describe(world);
    EXPECT_FALSE(world.log().Contains("Recovered Car"));
}

INSTANTIATE_TEST_SUITE_P(
    Town, ShippedRoadsTest,
    testing::Values(Trip{"Shop", {26, 0, -40}, {"Cross1", "South1", "West-44"}},
                    Trip{"School", {26, 0, 60}, {"West56"}},
                    // The far side of the street, only reached through the north turn.
                    Trip{"OppositeTheSchool", {30, 0, 60}, {"North1", "North4", "East62"}},
                    Trip{"Garage", {17, 0, -12.4f}, {"Cross1", "Garage1"}}),
    [](const testing::TestParamInfo<Trip>& p) { return p.param.name; });

}  // namespace
