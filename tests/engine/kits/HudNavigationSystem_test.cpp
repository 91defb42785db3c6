// The HUD navigation kit's marker and minimap contents, without drawing: what stands in
// the player's way is on the map, floors and ceilings are not, the map turns with the
// camera, and what lies beyond the map is held at its edge on its side.
#include "engine/kits/HudNavigationSystem.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BoxCollider.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::HudNavigationSystem;

class HudNavigationTest : public ::testing::Test {
  protected:
    HudNavigationTest() {
        GameObject& cam = tw_->CreateGameObject("Camera");
        camera_ = cam.AddComponent<engine::Camera>();
        player_ = &tw_->CreateGameObject("Player");
        player_->setTag("Player");
        nav_ = tw_->CreateGameObject("Minimap").AddComponent<HudNavigationSystem>();
        nav_->targetTag = "CP";
        nav_->playerTag = "Player";
        nav_->vehicleTag = "PlayerVehicle";
        nav_->minimapRange = 10.0f;
        nav_->ChangePlayerCamera(camera_);
        Look(0.0f);
    }
    // The camera two metres behind and above the player, turned `yaw` degrees.
    void Look(float yaw) {
        const glm::quat turn(glm::radians(glm::vec3(20.0f, yaw, 0.0f)));
        camera_->transform().SetPositionAndRotation(
            player_->transform().position() + turn * glm::vec3(0, 0, -3) + glm::vec3(0, 2, 0),
            turn);
    }
    BoxCollider& Box(const char* name, glm::vec3 at, glm::vec3 size, float yaw = 0.0f) {
        GameObject& go = tw_->CreateGameObject(name);
        go.transform().localPosition = at;
        go.transform().localRotation = glm::quat(glm::radians(glm::vec3(0, yaw, 0)));
        auto* box = go.AddComponent<BoxCollider>();
        box->size = size;
        return *box;
    }
    GameObject& Tagged(const char* name, const char* tag, glm::vec3 at) {
        GameObject& go = tw_->CreateGameObject(name);
        go.setTag(tag);
        go.transform().localPosition = at;
        return go;
    }
    testing_support::TestWorld tw_;
    engine::Camera* camera_ = nullptr;
    GameObject* player_ = nullptr;
    HudNavigationSystem* nav_ = nullptr;
};

TEST_F(HudNavigationTest, WallsAndFurnitureAreOnTheMapFloorsCeilingsAndTriggersAreNot) {
    Box("Floor", {0, -0.05f, 0}, {40, 0.1f, 40});
    Box("Ceiling", {0, 3.0f, 0}, {40, 0.1f, 40});
    Box("Rug", {1, 0.01f, 1}, {2, 0.02f, 2});
    Box("Wall", {0, 1.25f, 5}, {8, 2.5f, 0.2f});
    Box("Table", {-3, 0.4f, 0}, {1, 0.8f, 2});
    Box("Trigger", {3, 1, 0}, {2, 2, 2}).isTrigger = true;
    Box("FarAway", {0, 1, 200}, {2, 2, 2});
    tw_.Frames(1);
    const auto map = nav_->Map();
    ASSERT_EQ(map.walls.size(), 2u);
    // North-up here (the camera looks along +Z): the wall is 5 m ahead, half a map up.
    const auto& wall = map.walls[0].centre.y > 0.1f ? map.walls[0] : map.walls[1];
    const auto& table = map.walls[0].centre.y > 0.1f ? map.walls[1] : map.walls[0];
    EXPECT_NEAR(wall.centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(wall.centre.y, 0.5f, 1e-4f);
    EXPECT_NEAR(wall.half.x, 0.4f, 1e-4f);
    EXPECT_NEAR(wall.half.y, 0.01f, 1e-4f);
    EXPECT_NEAR(table.centre.x, -0.3f, 1e-4f);
}

TEST_F(HudNavigationTest, TheMapTurnsWithTheCameraOrStaysNorthUp) {
    Tagged("Checkpoint", "CP", {5, 0, 0});  // east of the player
    Look(90.0f);                            // the camera looks east
    tw_.Frames(1);
    auto map = nav_->Map();
    ASSERT_TRUE(map.target);
    EXPECT_NEAR(map.target->at.x, 0.0f, 1e-3f);
    EXPECT_NEAR(map.target->at.y, 0.5f, 1e-3f);  // ahead is up
    nav_->minimapRotates = false;
    map = nav_->Map();
    EXPECT_NEAR(map.target->at.x, 0.5f, 1e-3f);  // east is right
    EXPECT_NEAR(map.target->at.y, 0.0f, 1e-3f);
    ASSERT_TRUE(map.player);
    EXPECT_EQ(map.player->at, glm::vec2(0.0f));
}

TEST_F(HudNavigationTest, WhatLiesBeyondTheMapIsHeldAtItsEdgeOnItsSide) {
    Tagged("Checkpoint", "CP", {-30, 0, 30});  // far up-left
    Tagged("Car", "PlayerVehicle", {0, 0, -4});
    tw_.Frames(1);
    const auto map = nav_->Map(0.1f);
    ASSERT_TRUE(map.target && map.vehicle);
    EXPECT_TRUE(map.target->clamped);
    EXPECT_NEAR(map.target->at.x, -0.9f, 1e-4f);
    EXPECT_NEAR(map.target->at.y, 0.9f, 1e-4f);
    EXPECT_NEAR(map.target->angle, 3.0f * 3.14159265f / 4.0f, 1e-3f);
    EXPECT_FALSE(map.vehicle->clamped);
    EXPECT_NEAR(map.vehicle->at.y, -0.4f, 1e-4f);
}

TEST_F(HudNavigationTest, SeatedInTheCarTheMapCentresOnTheCar) {
    GameObject& car = Tagged("Car", "PlayerVehicle", {20, 0, 0});
    player_->SetActive(false);
    tw_.Frames(1);
    ASSERT_TRUE(nav_->PlayerPosition());
    EXPECT_EQ(*nav_->PlayerPosition(), car.transform().position());
    const auto map = nav_->Map();
    EXPECT_FALSE(map.player);
    ASSERT_TRUE(map.vehicle);
    EXPECT_EQ(map.vehicle->at, glm::vec2(0.0f));
}

TEST_F(HudNavigationTest, TheMarkerFollowsTheActiveCheckpointWithItsDistance) {
    const engine::Viewport view{0, 0, 1280, 720};
    EXPECT_FALSE(nav_->Marker(view, 50));  // no checkpoint yet
    Tagged("Checkpoint", "CP", {0, 0, 12});
    tw_.Frames(1);
    auto marker = nav_->Marker(view, 50);
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->place.onScreen);
    EXPECT_NEAR(marker->distance, 12.0f, 1e-4f);
    EXPECT_EQ(HudNavigationSystem::DistanceText(marker->distance), "12 m");
    Look(180.0f);  // turned away: at the bottom edge, "turn round"
    marker = nav_->Marker(view, 50);
    ASSERT_TRUE(marker);
    EXPECT_FALSE(marker->place.onScreen);
    EXPECT_NEAR(marker->place.position.y, 50.0f, 0.5f);
    // A camera switched off gives way to the one the scene is drawn with.
    camera_->setEnabled(false);
    EXPECT_EQ(nav_->ViewCamera(), nullptr);
}

TEST_F(HudNavigationTest, StandingAtTheCheckpointShowsNoScreenMarker) {
    const engine::Viewport view{0, 0, 1280, 720};
    GameObject& cp = Tagged("Checkpoint", "CP", {0, 0, 1.4f});
    tw_.Frames(1);
    EXPECT_FALSE(nav_->Marker(view, 50));  // it would sit on the player's face
    cp.transform().setPosition({0, 0, 1.6f});
    EXPECT_TRUE(nav_->Marker(view, 50));
}

TEST(HudNavigationText, DistancesReadAsAPlayerSaysThem) {
    EXPECT_EQ(HudNavigationSystem::DistanceText(0.4f), "0 m");
    EXPECT_EQ(HudNavigationSystem::DistanceText(12.4f), "12 m");
    EXPECT_EQ(HudNavigationSystem::DistanceText(999.0f), "999 m");
    EXPECT_EQ(HudNavigationSystem::DistanceText(1234.0f), "1.2 km");
    EXPECT_EQ(HudNavigationSystem::DistanceText(-3.0f), "0 m");
    EXPECT_EQ(HudNavigationSystem::DistanceText(std::nanf("")), "0 m");
}

}  // namespace
