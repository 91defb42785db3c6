// The driving camera's views and following, the dashboard's readings, and the shared
// settings with their defaults and scene overrides.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/kits/vehicle/VehicleCamera.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/kits/vehicle/VehicleDashboard.h"
#include "engine/kits/vehicle/VehicleSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using physics_test::Place;
using testing_support::TestWorld;

// The car is a bare transform away from the origin, so a camera that placed itself in world terms
// and not relative to its target would be caught. The car is moved by hand, which keeps physics
// out of the expected positions.
class VehicleCameraTest : public testing::Test {
  protected:
    void SetUp() override {
        car = &Place(world.world(), "Car", {10, 0, 5}).transform();
        GameObject& go = Place(world.world(), "DriveCamera", {0, 0, 0});
        go.AddComponent<Camera>();
        cam = go.AddComponent<VehicleCamera>();
        cam->SetTarget(*car);
    }
    glm::vec3 Eye() { return cam->transform().position(); }

    TestWorld world;
    Transform* car = nullptr;
    VehicleCamera* cam = nullptr;
};

TEST_F(VehicleCameraTest, ViewsCycleWithTheSwitchCount) {
    struct Case {
        int count;
        VehicleCamera::View view;
    };
    // The count wraps over three views in both directions: 7 is 2 * 3 + 1 and gives view 1, while
    // -1 gives view 2. A plain % in C++ would leave -1 negative, so negative counts need their own
    // care.
    for (const Case& c : {Case{0, VehicleCamera::Behind}, Case{1, VehicleCamera::HighBehind},
                          Case{2, VehicleCamera::Bonnet}, Case{3, VehicleCamera::Behind},
                          Case{7, VehicleCamera::HighBehind}, Case{-1, VehicleCamera::Bonnet}}) {
        cam->cameraSwitchCount = c.count;
        EXPECT_EQ(cam->view(), c.view) << "count " << c.count;
    }
    cam->cameraSwitchCount = 0;
    cam->ChangeCamera();
    // The same switch called by name, as scene data would do it; the count of 2 shows that both
    // ways reached the method.
    world->CallOperation(*cam, "ChangeCamera");
    EXPECT_EQ(cam->cameraSwitchCount, 2);
}

TEST_F(VehicleCameraTest, EachViewSitsWhereItShould) {
    struct Case {
        int count;
        glm::vec3 eye;  // from the car, which faces +Z
    };
    for (const Case& c :
         {Case{0, {0, 2.2f, -6.0f}}, Case{1, {0, 5.0f, -9.0f}}, Case{2, {0, 1.1f, 0.6f}}}) {
        SCOPED_TRACE(testing::Message() << "view " << c.count);
        cam->cameraSwitchCount = c.count;
        // One frame is enough because a change of view is a cut; with smoothing the eye would
        // still be on its way.
        world.Frames(1);
        // The car is not rotated here, so the world offset is also the offset in the car's own
        // frame.
        const glm::vec3 d = Eye() - car->position();
        EXPECT_NEAR(d.x, c.eye.x, 1e-3f);
        EXPECT_NEAR(d.y, c.eye.y, 1e-3f);
        EXPECT_NEAR(d.z, c.eye.z, 1e-3f);
        // It looks forward, at or over the car.
        EXPECT_GT(cam->transform().forward().z, 0.5f);
    }
}

TEST_F(VehicleCameraTest, ItFollowsSmoothlyAndCutsOnANewView) {
    world.Frames(1);
    car->setPosition(car->position() + glm::vec3(0, 0, 10));
    // A quarter turn about Y swings the car's forward from +Z to +X, so 6 behind it becomes -6
    // along X in the goal below.
    car->setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    world.Frames(1);
    const glm::vec3 goal = car->position() + glm::vec3(-6.0f, 2.2f, 0);
    // Part of the way after one frame, there after a while.
    const float first = glm::length(Eye() - goal);
    EXPECT_GT(first, 1.0f);
    world.RunFor(2.0);
    EXPECT_LT(glm::length(Eye() - goal), 0.05f);
    EXPECT_GT(cam->transform().forward().x, 0.8f);

    // The car jumps 20 units in the same frame as the view changes. Landing within 0.001 of the
    // new place shows that the cut drops the smoothing for the car's movement too.
    car->setPosition(car->position() + glm::vec3(20, 0, 0));
    cam->ChangeCamera();
    world.Frames(1);
    EXPECT_NEAR(glm::length(Eye() - (car->position() + glm::vec3(-9.0f, 5.0f, 0))), 0.0f, 1e-3f);
}

TEST_F(VehicleCameraTest, ItIgnoresTheCarsRollAndStaysPutWithoutATarget) {
    // Had the camera taken on the roll, its height would shrink to 2.2 * cos 40, about 1.69, so
    // the full 2.2 shows that the roll is left out.
    car->setRotation(glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 0, 1)));
    world.Frames(1);
    EXPECT_NEAR(Eye().y - car->position().y, 2.2f, 1e-3f);
    const glm::vec3 at = Eye();
    world->Destroy(car->gameObject());
    world.Frames(3);
    // Exact equality: with its target gone the camera must not ease towards any other place.
    EXPECT_EQ(Eye(), at);
    EXPECT_FALSE(world.log().Contains("Exception"));
}

TEST(VehicleCameraAloneTest, WithoutACameraItWarnsOnce) {
    TestWorld world;
    auto* cam = world->CreateGameObject("Follow").AddComponent<VehicleCamera>();
    cam->SetTarget(world->CreateGameObject("Car").transform());
    world.Frames(3);
    // Three frames ran, so a warning given on each update would be counted three times.
    EXPECT_EQ(world.log().Count("VehicleCamera on 'Follow' needs a Camera"), 1);
}

TEST(VehicleDashboardTest, SpeedAndGearOfTheConnectedCar) {
    TestWorld world;
    GameObject& car = world->CreateGameObject("Car");
    auto* rb = car.AddComponent<Rigidbody>();
    // Without gravity the body keeps the velocities set below when a frame runs; there is no
    // ground here to hold it up.
    rb->useGravity = false;
    auto* vc = car.AddComponent<VehicleController>();
    GameObject& dash = world->CreateGameObject("Dash");
    auto* board = dash.AddComponent<VehicleDashboard>();
    auto* label = world->CreateGameObject("Speed", &dash).AddComponent<Text>();
    world.Frames(1);
    // Nothing is connected yet, so the board shows its idle readings and writes them to the Text
    // on its child.
    EXPECT_EQ(board->speedText(), "0 km/h");
    EXPECT_EQ(board->gear(), "N");
    EXPECT_EQ(label->text, "0 km/h");

    board->Connect(*vc);
    struct Case {
        glm::vec3 velocity;
        bool engine;
        std::string text, gear;
    };
    // The text is ground speed times 3.6, rounded: 3 and 4 along the ground make 5 u/s, or 18
    // km/h, with the climb of 2 left out, and 3 backwards is 10.8, shown as 11. With the engine
    // off the gear is N even while the car moves.
    for (const Case& c :
         {Case{{0, 0, 10}, false, "36 km/h", "N"}, Case{{0, 0, 0.1f}, true, "0 km/h", "1"},
          Case{{0, 0, 10}, true, "36 km/h", "3"},
          Case{{3, 2, 4}, true, "18 km/h", "2"},  // sideways, climbing
          Case{{0, 0, 19.9f}, true, "72 km/h", "5"}, Case{{0, 0, -3}, true, "11 km/h", "R"}}) {
        SCOPED_TRACE(c.text + " " + c.gear);
        vc->engineRunning = c.engine;
        rb->setVelocity(c.velocity);
        // Read with no frame in between, so the board works out its readings on request. The label
        // catches up at the next frame, which is why one runs before it is checked.
        EXPECT_EQ(board->speedText(), c.text);
        EXPECT_EQ(board->gear(), c.gear);
    }
    world.Frames(1);
    EXPECT_EQ(label->text, board->speedText());
    // The board still points at a car that is now gone, and must fall back to the idle readings.
    world->Destroy(car);
    world.Frames(1);
    EXPECT_EQ(board->speedText(), "0 km/h");
    EXPECT_EQ(board->gear(), "N");
}

TEST(VehicleSettingsTest, DefaultsWithoutOneAndTheScenesValuesWithOne) {
    TestWorld world;
    const VehicleSettings& none = VehicleSettings::Shared(world.world());
    EXPECT_EQ(none.enterExitKey, "F");
    EXPECT_FALSE(none.keepEnginesAlive);
    // Input knows the key as "F"; the default as written would never be pressed.
    EXPECT_EQ(none.enterExitKeyName(), "F");
    VehicleSettings spelled;
    // Key names come out with a capital first letter and the rest in lower case, whichever way the
    // scene spells them.
    for (const auto& [written, name] : {std::pair{"space", "Space"}, std::pair{"RETURN", "Return"},
                                        std::pair{"f1", "F1"}, std::pair{"", ""}}) {
        spelled.enterExitKey = written;
        EXPECT_EQ(spelled.enterExitKeyName(), name) << written;
    }

    world.LoadSceneJson("drive", R"({"objects": [
        {"name": "Settings", "components": [{"type": "engine::VehicleSettings",
            "fields": {"enterExitKey": "E", "keepEnginesAlive": true}}]},
        {"name": "Car", "components": [
            {"type": "engine::Rigidbody", "fields": {"mass": 1200}},
            {"type": "engine::VehicleController", "fields": {"maxSpeed": 12, "canControl": true}}]},
        {"name": "Cam", "components": [{"type": "engine::Camera"},
            {"type": "engine::VehicleCamera", "fields": {"playerCar": "Car", "cameraSwitchCount": 2}}]},
        {"name": "Dash", "components": [{"type": "engine::VehicleDashboard",
            "fields": {"vehicle": "Car"}}]}]})");
    // Asked for again after the load, because the reference taken earlier stands for the defaults
    // and not for the scene's component.
    const VehicleSettings& shared = VehicleSettings::Shared(world.world());
    EXPECT_EQ(shared.enterExitKey, "E");
    EXPECT_TRUE(shared.keepEnginesAlive);
    auto* vc = world.Object("Car").GetComponent<VehicleController>();
    EXPECT_EQ(vc->maxSpeed, 12.0f);
    EXPECT_TRUE(vc->canControl);
    EXPECT_EQ(world.Object("Cam").GetComponent<VehicleCamera>()->view(), VehicleCamera::Bonnet);
    // The scene gives just the object's name, and loading turns it into a reference to the
    // controller on that object.
    EXPECT_EQ(world.Object("Dash").GetComponent<VehicleDashboard>()->vehicle.Get(), vc);
    world->CallOperation(*vc, "StartEngine");
    EXPECT_TRUE(vc->engineRunning);
    world->CallOperation(*vc, "KillEngine");
    EXPECT_FALSE(vc->engineRunning);

    EXPECT_EQ(shared.enterExitKeyName(), "E");

    // Switched off, the scene's settings no longer count.
    world.Object("Settings").SetActive(false);
    // Shared must look at whether the settings object is active at the time of the call; a
    // remembered one would still answer E.
    EXPECT_EQ(VehicleSettings::Shared(world.world()).enterExitKey, "F");
}

}  // namespace
}  // namespace engine
