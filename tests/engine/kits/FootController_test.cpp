// Walking on foot: along the joystick and the axes, relative to the camera, stopping when
// the joystick freezes, kept on the ground, blocked by walls, turning and animating.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/kits/FootController.h"
#include "engine/kits/Joystick.h"
#include "engine/physics/CharacterController.h"
#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using physics_test::Box;
using physics_test::Place;
using testing_support::TestWorld;

// Feeds joystick and axis input to a player in a small physics world, runs simulated time, then
// checks what came out: the distance covered, the grounded state and the animator's "Speed" value.
// The fixture joins a character controller, an animator and a separate joystick to the walking
// component and lets the player settle before a test starts. Input holds until it is changed, so a
// test sets it once and compares positions taken before and after the run.
class FootControllerTest : public testing::Test {
  protected:
    void SetUp() override {
        // One unit thick and centred at -0.5, so its top face lies at y 0 and heights below can be
        // read as heights above the ground.
        Box(world.world(), "Ground", {0, -0.5f, 0}, {100, 1, 100});
        GameObject& go = Place(world.world(), "Player", {0, 1.05f, 0});
        // Kept inactive until all three components are on it, so that none of them runs while
        // another is still absent.
        go.SetActive(false);
        cc = go.AddComponent<CharacterController>();
        animator = go.AddComponent<Animator>();
        foot = go.AddComponent<FootController>();
        go.SetActive(true);
        stick = world->CreateGameObject("Joystick").AddComponent<Joystick>();
        foot->joystick = stick;
        foot->animator = animator;
        // Lets the player drop the small gap from its starting height to rest, or that drop would
        // show up in the first measured walk.
        world.RunFor(0.5);
    }
    glm::vec3 At() { return foot->transform().position(); }
    void Axes(float h, float v) {
        world->input().SetAxis("Horizontal", h);
        world->input().SetAxis("Vertical", v);
    }

    TestWorld world;
    CharacterController* cc = nullptr;
    Animator* animator = nullptr;
    FootController* foot = nullptr;
    Joystick* stick = nullptr;
};

TEST_F(FootControllerTest, ItWalksAlongTheJoystickOrTheAxesAtWalkingSpeed) {
    struct Case {
        const char* name;
        glm::vec2 drag;  // of the 60-unit knob
        glm::vec2 axes;
        glm::vec3 perSecond;
    };
    // Input longer than 1 is cut to length 1 before the speed of 3 applies. Axes (-1, -1) have
    // length 1.414, so each part becomes 0.70711 * 3 = 2.12 per second; stick and axes add up to 2
    // and still give 3.
    const Case cases[] = {
        {"stick up", {0, 60}, {0, 0}, {0, 0, 3}},
        {"stick half right", {30, 0}, {0, 0}, {1.5f, 0, 0}},
        {"axes down-left", {0, 0}, {-1, -1}, {-3 * 0.70711f, 0, -3 * 0.70711f}},
        // Together they never walk faster than full speed.
        {"stick and axes", {0, 60}, {0, 1}, {0, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stick->Drag(c.drag);
        Axes(c.axes.x, c.axes.y);
        const glm::vec3 from = At();
        // Exactly one second, so the distance covered can be compared directly with the speed per
        // second.
        world.RunFor(1.0);
        const glm::vec3 d = At() - from;
        EXPECT_NEAR(d.x, c.perSecond.x, 0.05f);
        EXPECT_NEAR(d.z, c.perSecond.z, 0.05f);
        EXPECT_NEAR(d.y, 0.0f, 0.01f);
        EXPECT_NEAR(animator->GetFloat("Speed"), glm::length(c.perSecond), 0.05f);
        // Facing where it walks.
        EXPECT_GT(glm::dot(foot->transform().forward(), glm::normalize(c.perSecond)), 0.99f);
        stick->Recenter();
        Axes(0, 0);
        // One frame with no input lets "Speed" fall back to zero, which is checked after the last
        // row.
        world.Frames(1);
    }
    EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
}

TEST_F(FootControllerTest, AFrozenJoystickStopsIt) {
    stick->Drag({0, 60});
    world.RunFor(0.5);
    // Freezing leaves the joystick's axes at their last values, so the controller has to heed the
    // flag itself. The frame after it lets the stop take effect before the position is noted.
    stick->freeze = true;
    world.Frames(1);
    const glm::vec3 at = At();
    world.RunFor(1.0);
    EXPECT_LT(glm::length(At() - at), 1e-3f);
    EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
    // The keyboard still walks it.
    Axes(1, 0);
    world.RunFor(0.5);
    EXPECT_GT(At().x - at.x, 1.0f);
}

TEST_F(FootControllerTest, UpOnTheStickIsAwayFromTheCamera) {
    GameObject& cam = Place(world.world(), "Camera", {0, 5, 0});
    // Looking down at 40 degrees toward +X.
    cam.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                                glm::angleAxis(glm::radians(40.0f), glm::vec3(1, 0, 0)));
    foot->cameraTransform = &cam.transform();
    stick->Drag({0, 60});
    const glm::vec3 from = At();
    world.RunFor(1.0);
    EXPECT_NEAR(At().x - from.x, 3.0f, 0.05f);
    EXPECT_NEAR(At().z - from.z, 0.0f, 0.05f);
    EXPECT_NEAR(At().y - from.y, 0.0f, 0.01f);
}

TEST_F(FootControllerTest, ItFallsToTheGroundAndStaysOnIt) {
    foot->transform().setPosition({5, 4, 5});
    world.Frames(1);
    EXPECT_FALSE(cc->isGrounded());
    world.RunFor(1.5);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(At().y, 1.0f + cc->skinWidth, 0.05f);
    Axes(0, 1);
    world.RunFor(2.0);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(At().y, 1.0f + cc->skinWidth, 0.05f);
}

TEST_F(FootControllerTest, AWallBlocksIt) {
    Box(world.world(), "Wall", {0, 1, 3}, {10, 2, 1});
    Axes(0, 1);
    // Three seconds would cover 9 units in the open, far past the wall, so ending short of it
    // shows the block. "Speed" must then follow the real movement, as the input is still fully
    // forward.
    world.RunFor(3.0);
    // The wall's face is at z 2.5; the capsule's radius keeps it from there.
    EXPECT_LT(At().z, 2.5f - cc->radius + 0.01f);
    EXPECT_GT(At().z, 2.5f - cc->radius - 0.1f);
    EXPECT_LT(animator->GetFloat("Speed"), 0.1f);
}

TEST(FootControllerAloneTest, WithoutACharacterControllerItWarnsAndDoesNothing) {
    TestWorld world;
    GameObject& go = world->CreateGameObject("Walker");
    go.AddComponent<FootController>();
    world->input().SetAxis("Vertical", 1);
    world.Frames(5);
    EXPECT_EQ(go.transform().position(), glm::vec3(0.0f));
    // Five frames ran, yet the warning is logged once, not once per frame.
    EXPECT_EQ(world.log().Count("FootController on 'Walker' has no CharacterController"), 1);
}

}  // namespace
}  // namespace engine
