// The on-foot follow camera: behind the player from the start, never inside a wall or
// behind one in a table of poses (and on a walk along a wall), turned only by hand at the
// rates it is set to, easing back behind a walking player without chasing its own turn,
// cutting behind the player after a teleport or when switched back on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/kits/FollowCamera.h"
#include "engine/kits/FootController.h"
#include "engine/kits/Joystick.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using physics_test::Box;
using physics_test::Place;
using testing_support::TestWorld;

// An axis-aligned box of the room, kept to check the camera against it by geometry.
struct Block {
    glm::vec3 centre;
    glm::vec3 size;
};

float DistanceToBox(const glm::vec3& p, const Block& b) {
    const glm::vec3 d = glm::max(glm::abs(p - b.centre) - 0.5f * b.size, glm::vec3(0.0f));
    return glm::length(d);
}

// Whether the segment from a to b passes through the box (slab test).
bool Crosses(const glm::vec3& a, const glm::vec3& b, const Block& box) {
    const glm::vec3 lo = box.centre - 0.5f * box.size, hi = box.centre + 0.5f * box.size;
    float t0 = 0.0f, t1 = 1.0f;
    const glm::vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-7f) {
            if (a[i] <= lo[i] || a[i] >= hi[i]) return false;
            continue;
        }
        float u = (lo[i] - a[i]) / d[i], v = (hi[i] - a[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 >= t1) return false;
    }
    return true;
}

glm::quat Facing(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

float AngleBetween(float a, float b) {
    return std::abs(std::remainder(a - b, 360.0f));
}

class FollowCameraTest : public testing::Test {
  protected:
    void SetUp() override {
        Solid({0, -0.5f, 0}, {60, 1, 60});
        GameObject& p = Place(world.world(), "Player", {0, 0.02f, 0});
        p.SetActive(false);
        cc = p.AddComponent<CharacterController>();
        cc->center = {0, 0.9f, 0};
        cc->radius = 0.35f;
        cc->height = 1.8f;
        foot = p.AddComponent<FootController>();
        p.SetActive(true);
        stick = world->CreateGameObject("Stick").AddComponent<Joystick>();
        foot->joystick = stick;
        GameObject& c = world->CreateGameObject("PlayerCamera");
        c.AddComponent<Camera>();
        follow = c.AddComponent<FollowCamera>();
        follow->target = &p.transform();
        foot->cameraTransform = &c.transform();
        world.Frames(2);
    }
    void Solid(const glm::vec3& centre, const glm::vec3& size) {
        blocks.push_back({centre, size});
        Box(world.world(), "Solid" + std::to_string(blocks.size()), centre, size);
    }
    Transform& Player() { return foot->transform(); }
    glm::vec3 Eye() const { return follow->transform().position(); }
    void Axes(float h, float v) {
        world->input().SetAxis("Horizontal", h);
        world->input().SetAxis("Vertical", v);
    }
    // The camera clear of every solid by more than its near plane, and the player in view
    // (nothing between the pivot and the camera).
    void ExpectClear() {
        // The near plane's half diagonal at 60 degrees on a 16:9 screen.
        const float nearReach = 0.118f;
        for (const Block& b : blocks) {
            EXPECT_GT(DistanceToBox(Eye(), b), nearReach)
                << "camera at " << Eye().x << ", " << Eye().y << ", " << Eye().z;
            EXPECT_FALSE(Crosses(follow->pivot(), Eye(), b)) << "a wall hides the player";
        }
    }

    TestWorld world;
    std::vector<Block> blocks;
    CharacterController* cc = nullptr;
    FootController* foot = nullptr;
    Joystick* stick = nullptr;
    FollowCamera* follow = nullptr;
};

TEST_F(FollowCameraTest, ItStartsBehindAndAboveThePlayerLookingAtIt) {
    const glm::vec3 pivot = Player().position() + glm::vec3(0, follow->height, 0);
    const float p = glm::radians(follow->pitch);
    const glm::vec3 want = pivot + follow->distance * glm::vec3(0, std::sin(p), -std::cos(p));
    EXPECT_NEAR(glm::length(Eye() - want), 0.0f, 1e-3f);
    EXPECT_GT(glm::dot(follow->transform().forward(), glm::normalize(pivot - Eye())), 0.9999f);
    // It is not the player's child: the player turning does not move it.
    Player().setRotation(Facing(90));
    world.Frames(1);
    EXPECT_NEAR(glm::length(Eye() - want), 0.0f, 1e-3f);
}

struct PoseCase {
    std::string what;
    glm::vec3 feet;
    float facing;  // degrees, the camera starts behind it
    float turn;    // degrees turned by hand (a drag) after that
    float pitch;   // degrees below the horizon
    bool pulledIn;
};

TEST_F(FollowCameraTest, ItIsNeverInsideAWallNorBehindOne) {
    // A room 8 x 8, 3 high, walls 0.2 thick, a doorway 1 wide and 2.1 high in its south
    // wall at x = 0, a low attic ceiling over its north-east quarter, a wardrobe.
    Solid({0, 1.5f, 4.1f}, {8.4f, 3, 0.2f});        // north
    Solid({4.1f, 1.5f, 0}, {0.2f, 3, 8.4f});        // east
    Solid({-4.1f, 1.5f, 0}, {0.2f, 3, 8.4f});       // west
    Solid({-2.35f, 1.5f, -4.1f}, {3.7f, 3, 0.2f});  // south, west of the door
    Solid({2.35f, 1.5f, -4.1f}, {3.7f, 3, 0.2f});   // south, east of the door
    Solid({0, 2.55f, -4.1f}, {1.0f, 0.9f, 0.2f});   // the lintel over the door
    Solid({2, 2.15f, 2}, {4, 0.1f, 4});             // attic ceiling at 2.1
    Solid({-3.2f, 1, 2}, {1.2f, 2, 0.6f});          // wardrobe
    Physics::Find(world.world())->SyncTransforms();

    for (const PoseCase& c : std::vector<PoseCase>{
             {"out in the open", {0, 0.02f, -10}, 180, 0, 20, false},
             {"back to the north wall", {0, 0.02f, 3.5f}, 180, 0, 20, true},
             {"facing the north wall, turned round by hand", {0, 0.02f, 3.5f}, 0, 180, 20, true},
             {"in the south-west corner looking out", {-3.5f, 0.02f, -3.5f}, 45, 0, 20, true},
             {"in the corner, looking down steeply over the walls",
              {-3.5f, 0.02f, -3.5f},
              45,
              0,
              70,
              false},
             {"in the corner, looking up", {-3.5f, 0.02f, -3.5f}, 45, 0, -15, true},
             {"in the doorway walking in, seen through it", {0, 0.02f, -4.1f}, 0, 0, 20, false},
             {"in the doorway walking out, seen over the room",
              {0, 0.02f, -4.1f},
              180,
              0,
              20,
              false},
             {"in the doorway, camera across the wall", {0, 0.02f, -4.1f}, 0, 90, 20, true},
             {"in the doorway, looking down steeply", {0, 0.02f, -4.1f}, 0, 0, 70, true},
             {"just inside the door, under the lintel's line", {0, 0.02f, -3.5f}, 0, 0, 45, true},
             {"under the attic ceiling", {2, 0.02f, 2}, 0, 0, 45, true},
             {"under the attic ceiling, looking up", {2, 0.02f, 2}, 0, 0, -15, false},
             {"beside the wardrobe", {-2.2f, 0.02f, 2}, 90, 0, 20, true},
         }) {
        SCOPED_TRACE(c.what);
        Player().SetPositionAndRotation(c.feet, Facing(c.facing));
        follow->pitch = c.pitch;
        follow->SnapBehind();
        world.Frames(1);
        world->input().QueuePointerDrag({c.turn / follow->lookSpeed, 0});
        world.Frames(1);
        EXPECT_NEAR(AngleBetween(follow->yaw(), c.facing + c.turn), 0.0f, 0.01f);
        ExpectClear();
        if (c.pulledIn)
            EXPECT_LT(follow->currentDistance(), follow->distance - 0.1f);
        else
            EXPECT_NEAR(follow->currentDistance(), follow->distance, 1e-3f);
        // It stays clear while it waits to move back out.
        world.Frames(10);
        ExpectClear();
    }
}

TEST_F(FollowCameraTest, WalkingAlongAWallAndIntoACornerItStaysInFrontOfThem) {
    Solid({0, 1.5f, -1.0f}, {20, 3, 0.2f});
    Solid({6, 1.5f, 0}, {0.2f, 3, 20});
    Physics::Find(world.world())->SyncTransforms();
    // The camera behind the player is pulled in by the wall 1 m behind it; the player walks
    // east along the wall, then away from it and into the corner.
    for (const glm::vec2 axes : {glm::vec2(1, 0), glm::vec2(1, -1), glm::vec2(0.3f, 1)}) {
        Axes(axes.x, axes.y);
        for (int i = 0; i < 150; ++i) {
            world.Frames(1);
            ExpectClear();
            if (HasFailure()) return;
        }
    }
}

TEST_F(FollowCameraTest, ItRisesOverALowWallRatherThanPressIntoThePlayersHead) {
    // An open-topped room's wall, 2.8 high, 2 m behind the player: at its own pitch the
    // camera would be pulled in to about 2 m; looking down more steeply it sees over it.
    Solid({0, 1.4f, -2.1f}, {20, 2.8f, 0.2f});
    Physics::Find(world.world())->SyncTransforms();
    follow->liftOverWalls = 0.0f;
    follow->SnapBehind();
    world.Frames(1);
    const float pressed = follow->currentDistance();
    EXPECT_LT(pressed, 2.5f);
    follow->liftOverWalls = 30.0f;
    for (int i = 0; i < 50; ++i) {
        world.Frames(1);
        ExpectClear();
    }
    EXPECT_NEAR(follow->currentLift(), 30.0f, 1e-3f);
    EXPECT_NEAR(follow->currentDistance(), follow->distance, 1e-3f);
    EXPECT_NEAR(follow->currentPitch(), follow->pitch, 1e-3f);  // as turned: the rise is extra
    // Walking away from the wall it settles back to the pitch it was turned to.
    Axes(0, 1);
    world.RunFor(2.0);
    EXPECT_NEAR(follow->currentLift(), 0.0f, 1e-3f);
}

struct TurnCase {
    std::string what;
    glm::vec2 stick;  // the axes
    std::string key;  // held, if any
    glm::vec2 drag;   // screen heights each frame
    float mostDegrees;
    float leastDegrees;
};

TEST_F(FollowCameraTest, ItTurnsOnlyByHandAndAtTheRatesItIsSetTo) {
    // Two seconds of each, from a standing start behind the player.
    for (const TurnCase& c : std::vector<TurnCase>{
             {"standing still", {0, 0}, "", {0, 0}, 0.01f, 0},
             {"walking forward", {0, 1}, "", {0, 0}, 0.01f, 0},
             {"walking back toward the camera", {0, -1}, "", {0, 0}, 0.01f, 0},
             // The old camera rode on the player and spun two turns a second here.
             {"walking right across the view", {1, 0}, "", {0, 0}, 5, 0},
             {"walking left across the view", {-1, 0}, "", {0, 0}, 5, 0},
             // Easing back: at most 30 degrees a second, slow enough to aim by.
             {"walking forward and right", {0.7f, 0.7f}, "", {0, 0}, 60, 1},
             {"the right arrow", {0, 0}, "Right", {0, 0}, 241, 239},
             {"the left arrow while walking", {0, 1}, "Left", {0, 0}, 241, 239},
             {"a drag of a hundredth of the screen each frame",
              {0, 0},
              "",
              {0.01f, 0},
              180.1f,
              179.9f},
         }) {
        SCOPED_TRACE(c.what);
        Player().SetPositionAndRotation({0, 0.02f, 0}, Facing(0));
        follow->SnapBehind();
        world.Frames(1);
        Axes(c.stick.x, c.stick.y);
        if (!c.key.empty()) world->input().QueueKey(c.key, true);
        float turned = 0.0f;
        float last = follow->yaw();
        for (int i = 0; i < 100; ++i) {
            if (c.drag != glm::vec2(0.0f)) world->input().QueuePointerDrag(c.drag);
            world.Frames(1);
            turned += std::remainder(follow->yaw() - last, 360.0f);
            last = follow->yaw();
        }
        EXPECT_LE(std::abs(turned), c.mostDegrees);
        EXPECT_GE(std::abs(turned), c.leastDegrees);
        Axes(0, 0);
        if (!c.key.empty()) world->input().QueueKey(c.key, false);
        world.Frames(1);
    }
}

TEST_F(FollowCameraTest, ArrowsAndDragsTurnItTheWayTheyPoint) {
    world->input().QueueKey("Right", true);
    world.Frames(1);
    world->input().QueueKey("Right", false);
    EXPECT_NEAR(follow->yaw(), 0.02f * follow->keyLookSpeed, 1e-3f);  // toward +X
    // Up looks up, down looks down, within the pitch limits.
    world->input().QueuePointerDrag({0, 10});
    world.Frames(1);
    EXPECT_NEAR(follow->currentPitch(), follow->minPitch, 1e-3f);
    world->input().QueueKey("Down", true);
    world.RunFor(3.0);
    EXPECT_NEAR(follow->currentPitch(), follow->maxPitch, 1e-3f);
    world->input().QueueKey("Down", false);
    world.Frames(1);
    // Walking forward then goes where the camera looks.
    const float yaw = glm::radians(follow->yaw());
    const glm::vec3 from = Player().position();
    Axes(0, 1);
    world.RunFor(1.0);
    const glm::vec3 walked = glm::normalize(Player().position() - from);
    EXPECT_GT(glm::dot(walked, glm::vec3(std::sin(yaw), 0, std::cos(yaw))), 0.999f);
}

TEST_F(FollowCameraTest, ItEasesBackBehindAWalkingPlayerAfterItsDelay) {
    // The player walks north-east on its own (not by the camera) with the camera looking
    // north: the camera swings round behind it, but only once the hand has been off it
    // for the delay.
    foot->cameraTransform = nullptr;
    world->input().QueuePointerDrag({0.001f, 0});
    Axes(1, 1);
    world.RunFor(follow->easeBackDelay - 0.1);
    EXPECT_NEAR(follow->yaw(), 0.001f * follow->lookSpeed, 1e-3f);
    world.RunFor(6.0);
    EXPECT_NEAR(follow->yaw(), 45.0f, 3.0f);
}

TEST_F(FollowCameraTest, ItCutsBehindThePlayerAfterATeleportAndWhenSwitchedBackOn) {
    world->input().QueueKey("Right", true);
    world.RunFor(0.5);
    world->input().QueueKey("Right", false);
    world.Frames(1);
    ASSERT_GT(follow->yaw(), 30.0f);
    Player().SetPositionAndRotation({10, 0.02f, 10}, Facing(-90));
    world.Frames(1);
    EXPECT_NEAR(AngleBetween(follow->yaw(), -90), 0.0f, 0.01f);
    EXPECT_NEAR(Eye().x, 10 + follow->distance * std::cos(glm::radians(follow->pitch)), 1e-3f);

    // Getting into the car switches the player and this camera off; getting out puts the
    // player beside the car, facing away from it, and switches them on again.
    follow->gameObject().SetActive(false);
    Player().gameObject().SetActive(false);
    world.Frames(5);
    Player().SetPositionAndRotation({11, 0.02f, 10}, Facing(180));
    Player().gameObject().SetActive(true);
    follow->gameObject().SetActive(true);
    world.Frames(1);
    EXPECT_NEAR(AngleBetween(follow->yaw(), 180), 0.0f, 0.01f);
    EXPECT_NEAR(Eye().z, 10 + follow->distance * std::cos(glm::radians(follow->pitch)), 1e-3f);
}

TEST_F(FollowCameraTest, AnInactivePlayerLeavesItWhereItIs) {
    const glm::vec3 eye = Eye();
    Player().gameObject().SetActive(false);
    world->input().QueueKey("Left", true);
    world.RunFor(1.0);
    EXPECT_EQ(Eye(), eye);
    EXPECT_TRUE(world.log().Lines().empty());
}

TEST(FollowCameraAloneTest, WithoutATargetItWarnsOnceAndStays) {
    TestWorld world;
    auto& go = world->CreateGameObject("Camera");
    go.transform().setPosition({1, 2, 3});
    go.AddComponent<FollowCamera>();
    world.Frames(3);
    EXPECT_EQ(go.transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(world.log().Count("has no target to follow"), 1u);
}

}  // namespace
}  // namespace engine
