// The driver skill's decisions: it leaves a player on foot to others, holds a seated car
// still while there is nothing to drive to, drives by the roads and says where it is on
// them, and gets out by a goal for the player on foot.
#include "autoplay/Driver.h"

#include <gtest/gtest.h>

#include <string>

#include "autoplay/Hands.h"
#include "engine/core/GameObject.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "tests/autoplay/TestCar.h"
#include "tests/support/TestWorld.h"

namespace {

// A straight road north, A (0, 0) to B (0, 60) by M (0, 30), and a get-out button.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "scale": [400, 1, 400],
   "components": [{"type": "engine::BoxCollider"}]},
  {"name": "Roads", "components": [{"type": "world::RoadNetwork"}], "children": [
    {"name": "A", "position": [0, 0, 0],
     "components": [{"type": "world::RoadNode", "fields": {"links": ["Roads/M"]}}]},
    {"name": "M", "position": [0, 0, 30],
     "components": [{"type": "world::RoadNode", "fields": {"links": ["Roads/B"]}}]},
    {"name": "B", "position": [0, 0, 60], "components": [{"type": "world::RoadNode"}]}]},
  {"name": "GetOut"}]})";

class DriverTest : public testing::Test {
  protected:
    void SetUp() override {
        tw.LoadSceneJson("s", kScene);
        car = &autoplay_test::AddDrivenCar(tw, {0, 0.9f, 2});
        ask.car = car;
        ask.seated = true;
    }
    bool Frame() {
        hands.BeginFrame();
        const bool acted = driver.Act(tw.world(), ask, hands, 0.02);
        hands.EndFrame();
        tw.Frames(1);
        return acted;
    }

    testing_support::TestWorld tw;
    engine::VehicleController* car = nullptr;
    std::vector<std::string> pressed;
    autoplay::Hands hands{tw.world(), [this](const engine::World&, const engine::GameObject& b) {
                              pressed.push_back(b.name());
                              return std::string();
                          }};
    autoplay::Driver driver;
    autoplay::Driver::Ask ask;
};

TEST_F(DriverTest, LeavesAPlayerOnFootToTheOtherSkills) {
    ask.seated = false;
    ask.hasGoal = true;
    EXPECT_FALSE(Frame());
    EXPECT_EQ(driver.Describe(tw.world()), "");
}

TEST_F(DriverTest, HoldsTheCarWithNothingToDriveTo) {
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(hands.braking());
}

TEST_F(DriverTest, DrivesByTheRoadsAndSaysWhere) {
    ask.hasGoal = true;
    ask.goalName = "CP_North";
    ask.goal = {1, 0, 50};
    EXPECT_TRUE(Frame());
    const std::string said = driver.Describe(tw.world());
    EXPECT_NE(said.find("driving to CP_North, next road node M"), std::string::npos) << said;
    for (int i = 0; i < 500 && car->transform().position().z < 48.0f; ++i)
        Frame();
    EXPECT_GT(car->transform().position().z, 48.0f);
    EXPECT_NEAR(car->transform().position().x, 0.0f, 0.5f);  // on the road, not straight at it
}

TEST_F(DriverTest, GetsOutWhereTheRoadPassesAGoalOnFoot) {
    ask.hasGoal = true;
    ask.wantsFoot = true;
    ask.goalName = "CP_Pavement";
    ask.goal = {4, 0, 25};
    ask.getOut = &tw.Object("GetOut");
    for (int i = 0; i < 1000 && pressed.empty(); ++i)
        Frame();
    ASSERT_EQ(pressed, std::vector<std::string>{"GetOut"});
    const glm::vec3 at = car->transform().position();
    // Not much farther from the goal than the road's nearest point (4 m) is.
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(4, 25)), 4.0f + 8.0f);
    EXPECT_NEAR(at.x, 0.0f, 0.5f);
    EXPECT_LT(car->speed(), 0.3f);
}

}  // namespace
