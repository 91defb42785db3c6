// The stick and pedal commands drive the input a player would: axes held until changed,
// the brake key held between on and off, and a car in a scene driven by them.
#include <gtest/gtest.h>

#include <string>

#include "app/runner/ScriptParser.h"
#include "app/runner/ScriptRunner.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "tests/support/TestWorld.h"

namespace runner {
namespace {

using testing_support::TestWorld;

// Each call makes a new runner on the same world, so whatever carries over from one script to the
// next is held by the world's input and not by the runner.
bool RunScript(TestWorld& world, const std::string& text) {
    const ParseResult parsed = ScriptParser::Parse(text, "drive.txt");
    EXPECT_TRUE(parsed.Ok()) << ::testing::PrintToString(parsed.errors);
    ScriptRunner runner(world.world(), "drive.txt", 0.02);
    const bool ok = runner.Run(parsed.commands);
    EXPECT_EQ(runner.failure(), "");
    return ok;
}

// Every step changes part of the input and checks that the rest stayed. "drive" sets only
// Vertical, so Horizontal keeps the -0.5 of the earlier script, and "steer" does the reverse. The
// brake is the Space key, still down after five frames because only "brake off" releases it.
TEST(ScriptDrivingTest, AxesStayUntilChangedAndTheBrakeKeyIsHeld) {
    TestWorld world;
    engine::Input& input = world->input();
    ASSERT_TRUE(RunScript(world, "move -0.5 1\nframes 3\n"));
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
    ASSERT_TRUE(RunScript(world, "drive -0.25\nframes 1\n"));
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -0.25f);
    ASSERT_TRUE(RunScript(world, "steer 0.75\nbrake on\nframes 5\n"));
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.75f);
    EXPECT_TRUE(input.GetKey("Space"));
    ASSERT_TRUE(RunScript(world, "brake off\nmove 0 0\nframes 1\n"));
    EXPECT_FALSE(input.GetKey("Space"));
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
}

TEST(ScriptDrivingTest, AScriptDrivesAndStopsACar) {
    TestWorld world;
    world.LoadSceneJson("road", R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "engine::BoxCollider", "fields": {"size": [200, 1, 200]}}]},
        {"name": "Car", "position": [0, 1, 0], "components": [
            {"type": "engine::BoxCollider", "fields": {"size": [1.8, 1.5, 4.2]}},
            {"type": "engine::Rigidbody", "fields": {"mass": 1200}},
            {"type": "engine::VehicleController",
             "fields": {"canControl": true, "engineRunning": true}}]}]})");
    auto* car = world.Object("Car").GetComponent<engine::VehicleController>();
    // The car's box is 1.5 high and centred at y = 1, so it starts 0.25 above the ground; the
    // first second lets it settle before the throttle is applied.
    ASSERT_TRUE(RunScript(world, "wait 1\ndrive 1\nwait 2\n"));
    EXPECT_GT(car->forwardSpeed(), 6.0f);
    // The throttle must be set to 0 explicitly, as the axis would otherwise stay at 1 while the
    // brake is held.
    ASSERT_TRUE(RunScript(world, "drive 0\nbrake on\nwait 2\n"));
    EXPECT_LT(car->speed(), 0.05f);
    // A car that never moved would also have no speed at the end; the distance along z shows that
    // it really drove forward and then stopped.
    EXPECT_GT(car->transform().position().z, 6.0f);
}

}  // namespace
}  // namespace runner
