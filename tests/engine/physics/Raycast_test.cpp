// Physics::Raycast: the nearest collider along the ray within reach, triggers passed
// through unless asked for, the collider of a body part returned so that the caller can
// walk up to the object it belongs to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using physics_test::AddBox;
using physics_test::Box;
using physics_test::Place;
using testing_support::TestWorld;

// Nothing physical was ever added, so the world has no physics world to ask. The query must answer
// with a miss rather than make one or fail.
TEST(RaycastTest, NoPhysicsNoHit) {
    TestWorld world;
    RaycastHit hit;
    EXPECT_EQ(Physics::Raycast(world.world(), {0, 0, 0}, {0, 0, 1}, 100.0f, hit), nullptr);
    EXPECT_EQ(hit.collider, nullptr);
}

// Boxes of 1 m on the z axis at 0 and 5, a 1 m trigger at -3; the ray starts at z = -10.
struct RayCase {
    // Shown by SCOPED_TRACE, to tell which row failed.
    std::string what;
    glm::vec3 origin;
    // Of any length: the distance is measured in metres, not in multiples of this vector.
    glm::vec3 direction;
    float maxDistance;
    bool hitTriggers;
    std::string expected;  // object name, "" for none
    float distance;
};

// All rows share one scene, which works because a query changes nothing in it. The near faces lie
// at z = -0.5, 4.5 and -3.5, so from z = -10 they are 9.5, 14.5 and 6.5 away. From z = 20 the far
// box shows its other face, at 5.5, hence 14.5.
TEST(RaycastTest, NearestColliderWithinReach) {
    TestWorld world;
    Box(world.world(), "Near", {0, 0, 0}, {1, 1, 1});
    Box(world.world(), "Far", {0, 0, 5}, {1, 1, 1});
    Box(world.world(), "Zone", {0, 0, -3}, {1, 1, 1}, true);
    for (const RayCase& c : std::vector<RayCase>{
             {"nearest of two", {0, 0, -10}, {0, 0, 1}, 100.0f, false, "Near", 9.5f},
             {"direction need not be unit", {0, 0, -10}, {0, 0, 7}, 100.0f, false, "Near", 9.5f},
             {"just short of it", {0, 0, -10}, {0, 0, 1}, 9.4f, false, "", 0.0f},
             {"just reaching it", {0, 0, -10}, {0, 0, 1}, 9.6f, false, "Near", 9.5f},
             {"no limit",
              {0, 0, -10},
              {0, 0, 1},
              std::numeric_limits<float>::infinity(),
              false,
              "Near",
              9.5f},
             {"trigger asked for", {0, 0, -10}, {0, 0, 1}, 100.0f, true, "Zone", 6.5f},
             {"from behind", {0, 0, 20}, {0, 0, -1}, 100.0f, false, "Far", 14.5f},
             {"passing beside", {2, 0, -10}, {0, 0, 1}, 100.0f, false, "", 0.0f},
             {"away from them", {0, 0, -10}, {0, 0, -1}, 100.0f, false, "", 0.0f},
             {"no direction", {0, 0, -10}, {0, 0, 0}, 100.0f, false, "", 0.0f},
             {"no reach", {0, 0, -10}, {0, 0, 1}, 0.0f, false, "", 0.0f},
         }) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        Collider* found = Physics::Raycast(world.world(), c.origin, c.direction, c.maxDistance, hit,
                                           c.hitTriggers);
        // The return value and the hit must agree on a miss as well, where both are null.
        EXPECT_EQ(found, hit.collider);
        if (c.expected.empty()) {
            EXPECT_EQ(found, nullptr);
            // Leaving here also keeps the row with a zero direction away from the normalize below,
            // which would divide by zero.
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->gameObject().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        const glm::vec3 dir = glm::normalize(c.direction);
        // With direction {0, 0, 7} the point must still be z = -10 + 9.5 = -0.5, so the unit
        // direction is used.
        EXPECT_NEAR(glm::length(hit.point - (c.origin + dir * c.distance)), 0.0f, 1e-3f);
        // Holds because each ray that hits does so square on: the face's normal points straight
        // back along it.
        EXPECT_NEAR(glm::dot(hit.normal, -dir), 1.0f, 1e-3f);
    }
}

TEST(RaycastTest, DisabledCollidersAreNotHit) {
    TestWorld world;
    GameObject& near = Box(world.world(), "Near", {0, 0, 0}, {1, 1, 1});
    Box(world.world(), "Far", {0, 0, 5}, {1, 1, 1});
    // Takes effect without a step: the ray below already goes through to the far box.
    near.GetComponent<BoxCollider>()->setEnabled(false);
    Collider* found = Physics::Raycast(world.world(), {0, 0, -10}, {0, 0, 1});
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->gameObject().name(), "Far");
}

TEST(RaycastTest, ABodysPartIsReturnedAndLeadsUpToItsObject) {
    TestWorld world;
    GameObject& car = Place(world.world(), "Car", {0, 0, 0});
    // Keeps the car off until both boxes and the body are in place, so they come alive together.
    car.SetActive(false);
    GameObject& cabin = Place(world.world(), "Cabin", {0, 0, 0}, &car);
    GameObject& bumper = Place(world.world(), "Bumper", {0, 0, -2.5f}, &car);
    AddBox(cabin, {2, 1, 4});
    // Its front face is at -2.5 - 0.25 = -2.75, ahead of the cabin's at -2, which gives the 7.25
    // below.
    auto& bumperBox = AddBox(bumper, {2, 0.5f, 0.5f});
    auto* rb = car.AddComponent<Rigidbody>();
    rb->useGravity = false;
    car.SetActive(true);
    RaycastHit hit;
    // From the front the bumper is met first, from above the cabin.
    ASSERT_EQ(Physics::Raycast(world.world(), {0, 0, -10}, {0, 0, 1}, 100.0f, hit), &bumperBox);
    EXPECT_NEAR(hit.distance, 7.25f, 1e-3f);
    // The hit names the part, not the car: the body sits on the parent, and a caller reaches it
    // through the parent or through attachedRigidbody.
    EXPECT_EQ(hit.collider->gameObject().parent(), &car);
    EXPECT_EQ(hit.collider->attachedRigidbody(), rb);
    // At z = 0 the ray comes down on the cabin only, since the bumper ends at z = -2.25.
    Collider* top = Physics::Raycast(world.world(), {0, 10, 0}, {0, -1, 0}, 100.0f, hit);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(&top->gameObject(), &cabin);
}

TEST(RaycastTest, QueriesSeeCollidersWhereTheLastStepLeftThem) {
    TestWorld world;
    GameObject& wall = Box(world.world(), "Wall", {0, 0, 0}, {1, 1, 1});
    // Moves the transform alone. With no step in between, the physics world still has the wall at
    // the origin.
    wall.transform().setPosition({0, 0, 4});
    RaycastHit hit;
    ASSERT_NE(Physics::Raycast(world.world(), {0, 0, -10}, {0, 0, 1}, 100.0f, hit), nullptr);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    // Carries the transforms over without running a step: the near face is now at z = 3.5, so 13.5
    // away.
    Physics::Find(world.world())->SyncTransforms();
    ASSERT_NE(Physics::Raycast(world.world(), {0, 0, -10}, {0, 0, 1}, 100.0f, hit), nullptr);
    EXPECT_NEAR(hit.distance, 13.5f, 1e-3f);
}

// The origin lies within a box reaching from -1 to 1. Neither its inside nor its far face at z = 1
// counts as a hit, so the ray goes on to the next box.
TEST(RaycastTest, ARayStartingInsideAColliderIgnoresIt) {
    TestWorld world;
    Box(world.world(), "Around", {0, 0, 0}, {2, 2, 2});
    Box(world.world(), "Ahead", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    Collider* found = Physics::Raycast(world.world(), {0, 0, 0}, {0, 0, 1}, 100.0f, hit);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->gameObject().name(), "Ahead");
}

}  // namespace
}  // namespace engine
